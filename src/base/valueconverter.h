#pragma once
// The conversion of many cells from one set of formats to another, as
// convertValueText does it cell by cell: what the two sets of formats make
// of a date or a number is worked out once, the common cells (a date of
// three numbers with a full year, a plain decimal number) are read once and
// written into a buffer of the converter's, and every other cell goes
// through carryValueText itself.
#include <QString>
#include <QStringView>
#include <optional>

#include "base/formatconversion.h"
#include "base/formatsettings.h"

class ValueConverter {
public:
    // Both formats must outlive the converter.
    ValueConverter(const FormatSettings &from, const FormatSettings &to);

    // What convertValueText(text, kind, from, to) gives; the view lasts
    // until the next call.
    std::optional<QStringView> convert(QStringView text, ValueKind kind);
    // True when the last cell converted could not be carried over (what
    // carryValueText calls Kept): it stays as written and would read
    // otherwise.
    bool kept() const { return kept_; }

private:
    // Converted: the text is in buffer_ (a number in number_); Kept: the
    // cell stays as it is; Unsure: for the general conversion to tell.
    enum class Quick { Converted, Number, Kept, Unsure };
    Quick quickDate(QStringView text);
    Quick quickNumber(QStringView text);

    const FormatSettings &from_;
    const FormatSettings &to_;
    const char16_t fromPoint_, toPoint_; // the decimal separators
    const bool toWritesFullDates_;       // a date written under `to` reads back as it is
    FormatSettings::FixedText buffer_;
    static constexpr qsizetype kLongestNumber = 20;
    char16_t number_[kLongestNumber];
    qsizetype numberSize_ = 0;
    QString general_; // what carryValueText gave last
    bool kept_ = false;
};
