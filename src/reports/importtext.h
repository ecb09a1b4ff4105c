#pragma once
// Reading the text files that come from outside the program (the other car
// program's exports, navigation fuel logs, the logbook): each through the
// capped reader, so that a huge file is refused before it fills memory.
#include <QByteArray>
#include <QString>

// The whole file; throws EFOpenError when it does not exist, EInOutError
// when it cannot be read or is larger than `maxBytes`.
QByteArray readImportFile(const QString &path, qint64 maxBytes);

// The bytes as the grid reader takes them: a file with a UTF-16 mark as it
// stands; any other text decoded (UTF-8 with or without mark, else the
// Western 8-bit code page) and handed over as UTF-16LE with its mark. The
// grid reader alone would take such a file as Latin-1.
QByteArray gridReaderBytes(QByteArray bytes);
