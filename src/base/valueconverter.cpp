#include "base/valueconverter.h"

#include <algorithm>
#include <cstring>

namespace {

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

} // namespace

ValueConverter::ValueConverter(const FormatSettings &from, const FormatSettings &to)
    : from_(from), to_(to), fromPoint_(from.decimalSeparator().unicode()),
      toPoint_(to.decimalSeparator().unicode()), toWritesFullDates_(to.writesFullDates()) {}

std::optional<QStringView> ValueConverter::convert(QStringView text, ValueKind kind) {
    kept_ = false;
    if (text.isEmpty())
        return std::nullopt;
    Quick quick = Quick::Unsure;
    if (kind == ValueKind::Date)
        quick = quickDate(text);
    else if (kind == ValueKind::Number)
        quick = quickNumber(text);
    if (quick == Quick::Converted)
        return QStringView(buffer_.constData(), buffer_.size());
    if (quick == Quick::Number)
        return QStringView(number_, numberSize_);
    if (quick == Quick::Kept)
        return std::nullopt;
    CarriedValue carried = carryValueText(text, kind, from_, to_);
    if (carried.outcome != CarriedValue::Rewritten) {
        kept_ = carried.outcome == CarriedValue::Kept;
        return std::nullopt;
    }
    general_ = std::move(carried.text);
    return QStringView(general_);
}

// A date of three numbers with a full year and no blank, or such a date, a
// blank and a time: read as the general conversion reads it (the whole text
// is no date, the text up to the first blank is, the rest a time), written,
// and read back under the second formats. Whatever does not go so smoothly
// is left to the general conversion.
ValueConverter::Quick ValueConverter::quickDate(QStringView text) {
    qsizetype blank = 0;
    while (blank < text.size() && text[blank] != u' ')
        ++blank;
    if (blank == text.size())
        blank = -1;
    const QStringView datePart = blank < 0 ? text : text.first(blank);
    const auto date = from_.parseFullDate(datePart);
    if (!date) {
        // A number alone (an odometer in a due column) is no date at all.
        const bool digitsOnly = std::all_of(text.begin(), text.end(), isDigit);
        return digitsOnly ? Quick::Kept : Quick::Unsure;
    }
    std::optional<QTime> time;
    if (blank >= 0) {
        const QStringView timePart = text.sliced(blank + 1);
        if (timePart.isEmpty() || !isDigit(timePart.front()) || timePart.back().isSpace())
            return Quick::Unsure;
        time = from_.parseTime(timePart);
        if (!time)
            return Quick::Unsure;
    }
    buffer_.clear();
    to_.appendDate(buffer_, *date);
    const QStringView written(buffer_.constData(), buffer_.size());
    if (!toWritesFullDates_ &&
        (written.isEmpty() || written.front().isSpace() ||
         std::find(written.begin(), written.end(), u' ') != written.end() ||
         to_.parseDate(written) != date))
        return Quick::Unsure;
    if (time) {
        const qsizetype timeAt = buffer_.size() + 1;
        buffer_.append(u' ');
        to_.appendTime(buffer_, *time);
        const QStringView writtenTime(buffer_.constData() + timeAt, buffer_.size() - timeAt);
        if (writtenTime.isEmpty() || writtenTime.back().isSpace() || !to_.parseTime(writtenTime))
            return Quick::Unsure;
    }
    if (QStringView(buffer_.constData(), buffer_.size()) == text)
        return Quick::Kept;
    return Quick::Converted;
}

// A plain decimal number ("-12.5", "750"): its separator is the only
// character that changes, and the same digits read as the same value under
// either formats.
ValueConverter::Quick ValueConverter::quickNumber(QStringView text) {
    if (text.size() > kLongestNumber) // from 21 digits on a number may not be read at all
        return Quick::Unsure;
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    const char16_t *c = begin;
    if (*c == u'-' || *c == u'+')
        ++c;
    const char16_t *pointAt = nullptr;
    bool digits = false;
    for (; c != end; ++c) {
        if (unsigned(*c) - u'0' < 10)
            digits = true;
        else if (*c == fromPoint_ && !pointAt)
            pointAt = c;
        else
            return Quick::Unsure;
    }
    if (!digits)
        return Quick::Unsure;
    if (!pointAt || fromPoint_ == toPoint_)
        return Quick::Kept;
    std::memcpy(number_, begin, size_t(text.size()) * sizeof(char16_t));
    number_[pointAt - begin] = toPoint_;
    numberSize_ = text.size();
    return Quick::Number;
}
