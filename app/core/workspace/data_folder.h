// The folder of the data tables, and how folders and files are named in the options file. A
// folder or file inside the working folder is stored relative to it ("Files/"), so that a working
// folder restored, copied or moved elsewhere keeps working on its own tables; one outside it is
// stored in full. A folder named in the options is used only when it exists here and can be
// written to.
#pragma once

#include <QString>
#include <QStringList>

namespace quillfer {

class TWorkspace;

// Whether the folder exists and a file can be made in it.
bool DataFolderUsable(const QString& folder);

// The folder path ending in the delimiter "/", as FILE_PATH holds it.
QString WithTrailingDelimiter(const QString& folder);

// The message that refuses an unusable data folder.
QString DataFolderRefusal(const QString& folder);
// The message that refuses the working folder itself as the data folder: the data tables would
// lie among the record files, and a backup could no longer tell them apart.
QString WorkingFolderRefusal(const QString& folder);

// The data tables of a folder: the files directly in it whose names end in "cds" in any letter
// case, in name order.
QStringList DataTableFiles(const QString& folder);

// The equation a data table's file name belongs to: "<name>.cds" is its table, and
// "<name>@<k>.cds" keeps the values of variables the equation no longer has.
QString TableEquation(const QString& fileName);
// The files of the folder that keep values of the equation's removed variables, in name order.
QStringList KeptValueTables(const QString& folder, const QString& equation);

// Whether two paths name the same folder (or file).
bool SamePath(const QString& a, const QString& b);
// Whether path lies in folder or below it (folder itself included).
bool PathInside(const QString& path, const QString& folder);

// How the options file holds a path: relative to root when inside it (a folder keeps its
// trailing delimiter), else in full.
QString StoredPath(const QString& path, const QString& root);
// A path read from the options file as the program uses it: a relative one is taken in root.
// A path written on another system ("C:\...") is left as it is.
QString ResolvedPath(const QString& stored, const QString& root);

// At start-up, with the data folder as the options file names it (FILE_PATH holds its resolved
// form): a folder that is missing, or the default data folder of another working folder (an
// options file copied from there), gives way to this folder's own, with a message. One that
// exists but cannot be written (a read-only disk) is kept: its tables can still be read, and
// start-up says that nothing can be saved there.
void CheckStartUpDataFolder(TWorkspace& workspace, const QString& stored);

// The one message of a start on folders that cannot be written (a read-only disk): the working
// folder and the data folder, each empty when it can be written. Empty when both can.
QString UnwritableFoldersMessage(const QString& workingFolder, const QString& dataFolder);

}  // namespace quillfer
