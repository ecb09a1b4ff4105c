#include "base/unrecordedformats.h"

#include "base/formatconversion.h"
#include "base/inifile.h"

namespace UnrecordedFormats {

void recordOnce(IniFile &settings, const FormatSettings &formats) {
    const FormatRecord::Read read = FormatRecord::read(settings, formats, Section);
    if (read.formats || !read.damage.isEmpty())
        return;
    IniFile::Batch batch(settings);
    FormatRecord::write(batch, formats, Section);
    batch.commit();
}

std::optional<FormatSettings> read(const IniFile &settings, const FormatSettings &inForce,
                                   QString *damage) {
    FormatRecord::Read read = FormatRecord::read(settings, inForce, Section);
    if (damage)
        *damage = read.damage;
    return read.formats;
}

} // namespace UnrecordedFormats
