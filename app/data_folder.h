// The folder of the data tables: a folder named in the options is used only when it exists here
// and can be written to. An options file restored from a backup or brought from another machine
// may name one that does not.
#pragma once

#include <QString>

namespace quillfer {

class TQuillfer1;

// Whether the folder exists and a file can be made in it.
bool DataFolderUsable(const QString& folder);

// The folder path ending in the delimiter "/", as FILE_PATH holds it.
QString WithTrailingDelimiter(const QString& folder);

// The data folder made by the create handler: <working folder>/Files/.
QString DefaultDataFolder(const TQuillfer1& window);

// The message that refuses an unusable data folder.
QString DataFolderRefusal(const QString& folder);

// At start-up: a FILE_PATH that cannot be used gives way to the default folder, with a message.
void CheckStartUpDataFolder(TQuillfer1& window);

}  // namespace quillfer
