#pragma once
// Export of a table (a module grid, the comparison, the online database) in
// ten formats. A writer asks its source four questions: the size, each
// field's name, the field length and each row's values, every value as text.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "base/handlertrace.h"

class GridModel;
class QIODevice;

class ExportSource {
public:
    virtual ~ExportSource() = default;
    // Asked once before anything else.
    virtual void exportInfo(int &recordCount, int &fieldCount) = 0;
    virtual QString fieldName(int index) = 0;
    virtual int fieldLength(int index) = 0;
    // `data` comes sized to the field count; element i gets field i.
    virtual void exportData(int index, QStringList &data) = 0;
};

// A grid as its export sees it: every row in the current order, hidden rows
// in place, every column in index order, hidden ones too; headers as the
// model holds them, dates in the short date format in force (with the time
// where the cell has one), check boxes "True"/"False", other cells as stored.
class GridExportSource : public ExportSource {
public:
    GridExportSource(const GridModel &grid, int fieldLength)
        : grid_(grid), fieldLength_(fieldLength) {}
    void exportInfo(int &recordCount, int &fieldCount) override;
    QString fieldName(int index) override;
    int fieldLength(int) override { return fieldLength_; }
    void exportData(int index, QStringList &data) override;

    // The text a cell exports as.
    static QString cellText(const GridModel &grid, int row, int col);

private:
    const GridModel &grid_;
    int fieldLength_;
};

// In the order the export dialog lists them.
enum class ExportFormat { HTML, Word, Excel, Text, RTF, CSV, TAB, DIF, SYLK, Clipboard };
inline constexpr int ExportFormatCount = 10;

struct ExportFormatInfo {
    ExportFormat format;
    const char *name;   // as listed in the dialog
    const char *filter; // file type name in the save dialog
    const char *extension;
};
const ExportFormatInfo &exportFormatInfo(ExportFormat f);

struct ExportOptions {
    QDateTime created = QDateTime::currentDateTime(); // the "Created:" line
    // Called now and then with the share done, 0 to 1.
    std::function<void(double)> progress;
    // The user picked the path in a file dialog: a link there is followed.
    bool pickedPath = false;
};

// Writes the table in `format` (any but Excel and Clipboard write text) to
// `out`. Throws FqException when the device fails.
void writeExport(ExportSource &source, ExportFormat format, QIODevice &out,
                 const ExportOptions &options = {});
// The clipboard's text: the plain-text layout.
QString exportText(ExportSource &source, const ExportOptions &options = {});

// Where a write to `path`, a path the user picked in a file dialog, goes:
// where a link there points (the link stays), else `path` itself.
QString pickedWriteTarget(const QString &path);

// Writes the table to `path` through a file staged in a private folder
// beside it and renamed into place (see platform::replaceFileWith): a
// failure leaves no partial file and an old file whole. A link at
// `path` is replaced by the file unless the user picked the path (see
// ExportOptions). A new file gets what the umask allows. Throws
// FqException (EFCreateError, EInOutError) with the system's reason.
void exportToFile(ExportSource &source, ExportFormat format, const QString &path,
                  const ExportOptions &options = {});

// A grid's export set (`mxAnyExport1` ...): the size question runs in the
// full handler wrapper under "<form>.<set>GetExportInfo", the other three in
// the wrapper of `callbacks` (a module grid's in its exception part only), so
// a failing cell is reported and the export goes on with what was set.
class TracedGridExportSource : public GridExportSource {
public:
    TracedGridExportSource(const GridModel &grid, int fieldLength, const QString &setName,
                           const QString &form = QStringLiteral("mainfrm"),
                           TraceForm callbacks = TraceForm::ExceptionOnly)
        : GridExportSource(grid, fieldLength), set_(form + u'.' + setName),
          callbacks_(callbacks) {}
    void exportInfo(int &recordCount, int &fieldCount) override;
    QString fieldName(int index) override;
    int fieldLength(int index) override;
    void exportData(int index, QStringList &data) override;

private:
    QString set_; // "<form>.<set>"
    TraceForm callbacks_;
};
