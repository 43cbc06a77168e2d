// The user's work apart from any window: the record tables of the working folder, its folders,
// the values of the options file and the completion of actions a crash cut short. The main
// window shows it; its named tables and folders are aliases of what this owns.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace quillfer {

class TFileCommit;
class TTableStore;
struct TCommitRecovery;
struct TTableFileContent;
struct TRecordFileRepair;

// Whether the record about to be posted is new or holds a value other than the stored one, the
// time stamp aside: a post that changes nothing (an edit left open and posted by a move) is no
// update of the record.
bool ValuesChanged(const TTableStore& table, const QString& stamp);

// The settings the options file keeps, with their defaults before it is read.
struct TOptionValues {
  QString STYLE_NAME;    // style file applied at start-up, inside STYLE_PATH
  QString ICON_PATH;     // the picture file named in the options
  QString START_EQUATN;  // name of the equation to open at start-up
  int TREEITEM_HEIGHT = 0;
  QVariant MULTPLYFONT;  // print scale factor
  // Appearance of the equation tree's labels and memos and of the data grid.
  QString FONT_NAME;
  int FONT_SIZE = 0;
  quint32 FONT_COLOR = 0;  // ARGB
  QString LOCAL_USER;      // this user's name among LAN peers
  // The window's bounds: applied at the first show, captured at close.
  int WINLEFT = 0, WINTOP = 0, WINHEIGHT = 0, WINWIDTH = 0;
  bool RUNQKSTRT_FLG = false;  // show the start-up tips when the window is first shown
};

class TWorkspace {
 public:
  // The tables get their layouts, filters and the stamps of new and posted records; no file is
  // read until the working folder is set and a table opened.
  TWorkspace();
  ~TWorkspace();
  TWorkspace(const TWorkspace&) = delete;
  TWorkspace& operator=(const TWorkspace&) = delete;

  // Closes every table; what changed is written back. A record file that was never written and
  // holds nothing stays unwritten: a first run closed without a Save is again a first run.
  void CloseTables();

  // -- record tables
  // Each file has one table; other records than the current equation's are read by key, so
  // that no look-up moves a cursor a view stands on.
  TTableStore& Header() { return *FHeader; }        // EqtnHdr.cds: the current equation
  TTableStore& Variables() { return *FVariables; }  // EqtnDtl.cds
  TTableStore& Links() { return *FLinks; }          // EqtnMtch.cds
  TTableStore& Options() { return *FOptions; }      // Options.cds

  // -- folders; a folder path ends with FILE_DELIM
  QString ROOTPATH;       // the working folder, without a trailing delimiter
  QString FILE_DELIM;     // the path delimiter as text
  QChar FILE_DELIM2;      // the path delimiter as a character
  QString STYLE_PATH;     // folder of the style files
  QString FILE_PATH;      // folder of the data tables, one per equation
  QString RVCD_FPATH;     // folder of files received from LAN peers
  QString SEND_FPATH;     // folder of files sent to LAN peers
  QString DFLTICON_PATH;  // the default equation picture, Bmps/quillferIC.Ico
  // The working folder cannot be written (a read-only disk): start-up said so once, and nothing
  // is written there unasked (missing folders, default groups, options, window bounds).
  bool READONLY_FLG = false;
  // Another copy of the program runs on the working folder: this one reads and writes no file.
  bool FOLDERBUSY_FLG = false;
  // A restore replaced the options file: its settings take effect at the next start, and
  // nothing writes over them before.
  bool OPTNSRESTORED_FLG = false;
  // The folder held no equation file at start-up (the first run), until the first save.
  bool FIRSTDATA_FLG = false;

  // Makes `root` the working folder and every other folder its default inside it; the options
  // values take their defaults too.
  void SetRoot(const QString& root);
  // Creates the folders of the working folder that are missing; raises EInOutError.
  void CreateFolders() const;
  // A record file of the working folder.
  QString RecordFilePath(const QString& fileName) const;
  // The first record file of the working folder that a newer Quillfer wrote, in a format this one
  // does not know; empty when there is none.
  QString NewerRecordFile() const;
  // The data folder SetRoot makes: <working folder>/Files/.
  QString DefaultDataFolder() const;

  // -- options values, read from the options file over their defaults
  TOptionValues Values;
  // Reads the options record at the table's cursor over the values; a null field keeps the
  // value. The picture and data folder paths are stored relative to the working folder and
  // are read and written by the options file (data_folder.h).
  void ReadOptions(const TTableStore& options);
  // Writes every value but those paths into the options record being edited.
  void WriteOptions(TTableStore& options) const;

  // -- commit recovery: actions a crash cut short are completed, or their pieces removed,
  // before any file is read. The journals lie in the working folder; the temporary files also in
  // the data folder, which is searched again once the options name one of the user's choosing.
  TCommitRecovery RecoverCommits() const;

  // -- record files: each opens its table from the working folder, or creates it empty when
  // the file is missing; a damaged file is set aside and the user told (record_file_repair.h).
  // True when the header file was missing: the first run.
  bool OpenHeaderTables();
  void OpenVariableTables();
  void OpenLinkTable();

  // -- stamps of new and posted records, shared by every table of one layout (the transfer
  // tables of a LAN send take them too)
  void HeaderNewRecord(TTableStore& table);
  void HeaderBeforePost(TTableStore& table);
  void VariableNewRecord(TTableStore& table);
  void VariableBeforePost(TTableStore& table);
  void LinkNewRecord(TTableStore& table);
  // The group a new header record is given, if any (the group list's choice).
  std::function<std::optional<QString>()> NewRecordGroup;

 private:
  // After the equation file was replaced by an empty one, or found missing: the variable and
  // link files and the data tables, whose records belonged to the lost equations, go into a
  // folder of their own in the data folder, staged into commit. Gives the sentence saying where,
  // empty when nothing is moved.
  QString SetLostRecordsAside(TFileCommit& commit);
  // After records of the equation file were lost (damaged and left out; headers holds those
  // kept): the variables and links of the equations that went with them, and their data tables,
  // go into a folder of their own in the data folder, so that none is left pointing at an
  // equation that is gone; staged into commit. Gives the sentences saying where, empty when
  // nothing is moved.
  QString SetRecordsOfLostEquationsAside(TFileCommit& commit, const TTableFileContent& headers);
  // A new "Set aside <date>" folder in the data folder (not made yet).
  QString NewSetAsideFolder() const;
  // Whether the record file at path exists and holds records (or cannot be read to tell).
  static bool HoldsRecords(const QString& path);

  std::unique_ptr<TTableStore> FHeader, FVariables, FLinks, FOptions;
};

}  // namespace quillfer
