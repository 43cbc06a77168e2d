// The options file: one record of the user's settings, read at start-up over the defaults,
// the window bounds written at close, every setting written by the options window.
#pragma once

#include <QString>

namespace quillfer {

class TQuillfer1;

class TOptionsFile {
 public:
  explicit TOptionsFile(TQuillfer1& window);

  void LoadOptions();
  void SaveWindowBounds();
  void UpDateOptionsFile();
  QString Path() const;

 private:
  // Opens the table (created empty when its file is missing) on its single record.
  void OpenForWriting();

  TQuillfer1& W;
};

// Applies a style file to the whole application; a file that cannot be read changes nothing.
void ApplyStyleFile(const QString& path);

}  // namespace quillfer
