/*
 * Asks for an export format and whether to view or save, then writes the ExportSource to the
 * clipboard, to a file the user names, or to a numbered file in a temporary folder that the
 * desktop then opens. The list's rows follow the ExportFormat order, so format() turns the row
 * index straight into the format. The two radio buttons are disabled while the clipboard is
 * picked. The progress dialog is created only on the first progress callback of an export.
 */
#include "reports/ui/exportdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <memory>

#include "base/fqexception.h"
#include "base/prompter.h"
#include "platform/platform.h"

ExportDialog::ExportDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("exportdialog"));
    setWindowTitle(QStringLiteral("Export"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("E&xport formats:"), this);
    formats_ = new QListWidget(this);
    formats_->setObjectName(QStringLiteral("formatlist"));
    label->setBuddy(formats_);
    // Rows are added in enum order from 0 to ExportFormatCount - 1, which format() relies on.
    for (int i = 0; i < ExportFormatCount; ++i)
        formats_->addItem(QLatin1String(exportFormatInfo(ExportFormat(i)).name));
    view_ = new QRadioButton(QStringLiteral("&View only"), this);
    view_->setObjectName(QStringLiteral("viewonly"));
    file_ = new QRadioButton(QStringLiteral("Export &to file"), this);
    file_->setObjectName(QStringLiteral("exporttofile"));
    view_->setChecked(true);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&Export"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("exportbtn"));
    ok->setDefault(true);
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelbtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(formats_, &QListWidget::currentRowChanged, this, [this] { formatChanged(); });
    // Set after the connect, so formatChanged also runs for this first pick and sets the radio
    // buttons.
    formats_->setCurrentRow(int(ExportFormat::Excel));
    layout->addWidget(label);
    layout->addWidget(formats_);
    layout->addWidget(view_);
    layout->addWidget(file_);
    layout->addWidget(buttons);
}

ExportFormat ExportDialog::format() const {
    // With no row picked, currentRow is -1 and is clamped to the first format.
    return ExportFormat(std::max(formats_->currentRow(), 0));
}

bool ExportDialog::toFile() const {
    return file_->isChecked();
}

void ExportDialog::formatChanged() {
    // The clipboard is neither viewed nor a file.
    const bool clipboard = format() == ExportFormat::Clipboard;
    view_->setEnabled(!clipboard);
    file_->setEnabled(!clipboard);
}

namespace {

// Viewed exports live in a private folder of their own until the program ends.
QString viewFolder() {
    // Created on the first call and removed when destroyed at program end, so every call returns
    // the same folder. If it could not be created, every call throws.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fendelquist-view-XXXXXX"));
    if (!dir.isValid())
        throw EFCreateError(QStringLiteral("Cannot create a temporary folder. ") +
                            dir.errorString());
    return dir.path();
}

// Where the next save dialog starts: where the last export went.
QString &lastExportFolder() {
    // Kept for the whole run; it is empty until the first save dialog.
    static QString folder;
    return folder;
}

QString fileFilter(ExportFormat f) {
    const ExportFormatInfo &i = exportFormatInfo(f);
    // A filter text F and an extension e give "F (*.e)".
    return QLatin1String(i.filter) + QStringLiteral(" (*.") + QLatin1String(i.extension) +
           u')';
}

// The file to export to, with the format's extension, or empty when the user
// cancelled or would not replace an existing file.
QString askFileName(ExportFormat f) {
    QString &folder = lastExportFolder();
    if (folder.isEmpty())
        folder = platform::programFolder();
    QString path = prompter().saveFileName(QStringLiteral("Save document"), folder, fileFilter(f));
    if (path.isEmpty())
        return {};
    const QString ext = QLatin1Char('.') + QLatin1String(exportFormatInfo(f).extension);
    // The check ignores case, so a name that already ends in the extension in capitals does not
    // get it twice.
    if (!path.endsWith(ext, Qt::CaseInsensitive))
        path += ext;
    // Declining to replace an existing file returns empty, just as cancelling does.
    if (QFileInfo::exists(path) &&
        prompter().message(Prompter::Icon::Question,
                           QStringLiteral("The file \"%1\" already exists. Replace it?")
                               .arg(QDir::toNativeSeparators(path)),
                           Prompter::Yes | Prompter::No) != Prompter::Yes)
        return {};
    // The folder is remembered only once a name has been accepted.
    folder = QFileInfo(path).absolutePath();
    return path;
}

} // namespace

void runExport(QWidget *window, ExportSource &source) {
    ExportDialog dialog(window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ExportFormat format = dialog.format();
    // Shown only when the export takes a while.
    std::unique_ptr<QProgressDialog> progress;
    ExportOptions options;
    // The value done runs from 0 to 1 and is scaled to 0 to 1000; 0.25 sets 250. The dialog
    // appears only after half a second and closes itself at 1000.
    options.progress = [window, &progress](double done) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Processing..."),
                                                         QString(), 0, 1000, window);
            progress->setObjectName(QStringLiteral("exportprogress"));
            progress->setWindowTitle(QStringLiteral("Exporting..."));
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(500);
            progress->setAutoClose(true);
        }
        progress->setValue(int(done * 1000));
    };
    // The clipboard ignores the view and file choice, so no file is written.
    if (format == ExportFormat::Clipboard) {
        QApplication::clipboard()->setText(exportText(source, options));
        prompter().information(QStringLiteral("Data was copied to clipboard!"));
        return;
    }
    if (dialog.toFile()) {
        const QString path = askFileName(format);
        options.pickedPath = true;
        // An empty path means the user cancelled or declined to replace, and nothing is exported.
        if (!path.isEmpty())
            exportToFile(source, format, path, options);
        return;
    }
    // A unique name in the private folder, opened by the desktop's viewer.
    static int viewed = 0;
    const QString path = viewFolder() + QStringLiteral("/export-%1.%2")
                                            .arg(++viewed)
                                            .arg(QLatin1String(exportFormatInfo(format).extension));
    exportToFile(source, format, path, options);
    platform::openWithDesktop(path);
}
