// Save: stores the current equation's document (its header, its variables) and its data
// table's first row, all in one commit, through the equation store. Every check runs before
// anything is written: the texts fit their fields, the name check, the name being free, every
// value being a number, and the formula naming no variable renamed away.
#pragma once

namespace quillfer {

class TDataTableFile;
class TQuillfer1;

class TEquationSave {
 public:
  TEquationSave(TQuillfer1& window, TDataTableFile& tables) : W(window), FTables(tables) {}

  void Save();

 private:
  // Edits and memos bound to the header write back when they lose focus; Save takes what is
  // typed even when the focus never left them. False when a text was refused.
  bool WriteBackTypedText();
  void EnableAfterFirstSave();

  TQuillfer1& W;
  TDataTableFile& FTables;
};

}  // namespace quillfer
