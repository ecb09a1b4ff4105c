#include "storage/recordedformats.h"

#include "base/applogs.h"
#include "base/settingsini.h"
#include "base/unrecordedformats.h"
#include "grid/valueconversion.h"
#include "storage/filesetwriter.h"

namespace RecordedFormats {

std::optional<FormatSettings> differing(const QString &iniFile, QString *damage,
                                        const QString &section) {
    const FormatRecord::Read read = FormatRecord::read(IniFile(iniFile), formatSettings(), section);
    if (!read.damage.isEmpty()) {
        appLogs().appendApplog(appLogs().traceLine(read.damage));
        if (damage)
            *damage = read.damage;
    }
    std::optional<FormatSettings> from = read.formats;
    // A file without a record of its own reads in the formats recorded for
    // such files, whatever the formats in force have become since.
    if (!from && read.damage.isEmpty())
        from = UnrecordedFormats::read(settingsIni(), formatSettings());
    if (!from || sameValueFormats(*from, formatSettings()))
        return std::nullopt;
    return from;
}

void stage(FileSetWriter &writer, const QString &iniFile, const QString &section,
           const std::vector<Carried> &carried) {
    IniFile ini(iniFile);
    IniFile::Batch batch(ini);
    FormatRecord::write(batch, formatSettings(), section);
    for (const Carried &c : carried)
        FormatRecord::write(batch, c.formats, c.section);
    writer.addBytes(batch.bytes(), iniFile);
}

void recordWhereMissing(const QString &iniFile, const FormatSettings &written,
                        const QString &section) {
    IniFile ini(iniFile);
    const FormatRecord::Read read = FormatRecord::read(ini, written, section);
    if (read.formats || !read.damage.isEmpty())
        return; // a record stands for the data already
    IniFile::Batch batch(ini);
    FormatRecord::write(batch, written, section);
    batch.commit();
}

QString convertRead(GridModel &grid, std::span<const ValueColumn> columns, const QString &iniFile,
                    const QString &what, bool *converted) {
    QString damage;
    const auto from = differing(iniFile, &damage);
    if (!from)
        return damage;
    convertGridValues(grid, columns, *from, formatSettings());
    if (converted)
        *converted = true;
    const QString note = FormatRecord::conversionNote(what, *from, formatSettings());
    appLogs().appendApplog(appLogs().traceLine(note));
    return note;
}

} // namespace RecordedFormats
