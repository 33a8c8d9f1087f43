#pragma once

#include <QString>

// Where the report's page and image go: a folder of the user's for
// temporary files, and a free "~<number>" name in it.

// The path of a shell special folder (csidl) without a trailing separator, or
// an empty string on failure. Outside Windows only the local application-data
// folder (28) is known.
QString specialFolderPath(int csidl);

// The folder for the report's files, ending in a separator: on Windows
// "<local application data>\\temp\\", elsewhere the user's temporary folder
// (which honours TMPDIR). The program never creates it.
QString localTempFolder();

// A name "~<0..9999><extension>" in folder that nothing has at the moment it
// is drawn: no file, folder or link, not even a broken one. Another program
// may take it before it is used, so the writer gives it to its file without
// replacing anything (PartFile::commitAs) and draws again when it is taken.
// When the folder's names run out, the free numbers are looked up once;
// with none left the print ends with an error naming the folder.
QString freeTempFileName(const QString &extension, const QString &folder = localTempFolder());
