// The options file: one record of the user's settings, read at start-up over the defaults,
// the window bounds written at close, every setting written by the options window. A file that
// cannot be read is kept aside and replaced at once by a record of the default settings; the
// data folder it named is kept when its bytes still tell it, else asked for when the equations'
// tables are not in the default folder. Each write replaces the file whole, through a commit,
// so that it can join the other files of one action (moving the data tables).
#pragma once

#include <QString>
#include <functional>
#include <utility>

namespace quillfer {

class TFileCommit;
class TTableStore;
class TWorkspace;
struct TTableFileContent;

class TOptionsFile {
 public:
  // optionsAvailable: the options file holds a record (or is damaged and a Save makes one); the
  // window's Options button then leads to the options window. applyStyle: the style file named
  // by the options is applied to the application.
  TOptionsFile(TWorkspace& workspace, std::function<void()> optionsAvailable,
               std::function<void(const QString& path)> applyStyle = {})
      : FWork(workspace),
        FOptionsAvailable(std::move(optionsAvailable)),
        FApplyStyle(std::move(applyStyle)) {}

  void LoadOptions();
  // Writes nothing when the bounds are those stored.
  void SaveWindowBounds();
  void UpDateOptionsFile();
  // Stages the options file with every setting into an action's commit.
  void StageOptions(TFileCommit& commit);
  QString Path() const;

 private:
  // Whether an equation of the equation file has no data table in folder.
  bool TablesMissing(const QString& folder) const;
  // The data folder the user chooses after the options were lost, refusing one that cannot be
  // used; empty on Cancel.
  QString AskDataFolder() const;
  // The options file's content with its single record changed by fill (appended when the file
  // holds none), in this program's layout; false when fill changed no value.
  bool Changed(const std::function<void(TTableStore&)>& fill, TTableFileContent& content) const;
  void WriteEverySetting(TTableStore& t) const;

  TWorkspace& FWork;
  std::function<void()> FOptionsAvailable;
  std::function<void(const QString& path)> FApplyStyle;
};

}  // namespace quillfer
