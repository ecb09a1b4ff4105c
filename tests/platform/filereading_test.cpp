#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/filereading.h"
#include "testsupport.h"

using platform::FileRead;

namespace {
// What may stand in a shared folder where a reader expects a file: a pipe
// (open() would wait for a writer forever), a link to a device that never
// ends, a folder, a link leading nowhere.
struct Planted {
    const char *name;
    FileRead::Status status;
    const char *kind; // as messages name it
};

void plant(const TempProgramFolder &folder) {
    folder.write("plain.txt", "12345");
    folder.write("big.txt", QByteArray(11, 'x'));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("pipe")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", folder.file("zero")));
    ASSERT_TRUE(QFile::link(folder.file("plain.txt"), folder.file("link.txt")));
    ASSERT_TRUE(QFile::link(folder.file("nowhere"), folder.file("dangling")));
    folder.write("sub/x", "");
}
} // namespace

TEST(FileReading, OnlyRegularFilesAreReadAndNoMoreThanTheCap) {
    TempProgramFolder folder;
    plant(folder);
    const Planted cases[] = {
        {"plain.txt", FileRead::Read, ""},
        {"link.txt", FileRead::Read, ""}, // a link to a regular file is followed
        {"big.txt", FileRead::TooLarge, ""},
        {"pipe", FileRead::NotRegular, "a named pipe"},
        {"zero", FileRead::NotRegular, "a device"},
        {"sub", FileRead::NotRegular, "a folder"},
        {"missing", FileRead::Missing, ""},
        {"dangling", FileRead::Missing, ""},
    };
    QElapsedTimer clock;
    clock.start();
    for (const Planted &c : cases) {
        const QString path = folder.file(c.name);
        const FileRead r = platform::readRegularFile(path, 10);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(platform::specialFileKind(path), c.kind) << c.name;
        QFile f;
        EXPECT_EQ(platform::openRegularFile(f, path).isEmpty(),
                  c.status == FileRead::Read || c.status == FileRead::TooLarge)
            << c.name;
        if (c.status == FileRead::Read) {
            EXPECT_EQ(r.bytes, "12345");
        }
    }
    EXPECT_LT(clock.elapsed(), 5000); // nothing waited on the pipe

    // The refusals name the file and why.
    const QString pipe = folder.file("pipe");
    const FileRead r = platform::readRegularFile(pipe, 10);
    EXPECT_EQ(r.message(pipe), "\"" + pipe + "\" is no regular file (a named pipe)");
    EXPECT_EQ(r.reason, "It is no regular file (a named pipe)");
    const FileRead big = platform::readRegularFile(folder.file("big.txt"), 10);
    EXPECT_EQ(big.message(folder.file("big.txt")),
              "\"" + folder.file("big.txt") + "\" is larger than 10 bytes");
    EXPECT_EQ(big.size, 11);
    EXPECT_TRUE(big.bytes.isEmpty());
    // Exactly the cap is read.
    EXPECT_EQ(platform::readRegularFile(folder.file("big.txt"), 11).bytes.size(), 11);
    EXPECT_EQ(platform::readRegularFile(folder.file("missing"), 10).message(folder.file("missing")),
              "Cannot open file \"" + folder.file("missing") + "\". No such file or directory");
}
