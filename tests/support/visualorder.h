#pragma once
// How a line of text reads on the screen: its digits and punctuation in the
// order a text layout of the given direction places them from the left, to
// be held against the order they are written in. For the widget tests only.
#include <QFont>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <utility>
#include <vector>

// The characters that are no letters, blanks or marks: what the order of a
// date, time or number rests on.
inline bool placesOrder(QChar c) {
    return !c.isLetter() && !c.isSpace() && c.category() != QChar::Other_Format;
}

// Those characters of `text` in their written order.
inline QString writtenOrder(const QString &text) {
    QString out;
    for (const QChar c : text)
        if (placesOrder(c))
            out += c;
    return out;
}

// Those characters of `text` from left to right as a line of `direction`
// lays them out in `font`.
inline QString shownOrder(const QString &text, Qt::LayoutDirection direction, const QFont &font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    std::vector<std::pair<qreal, QChar>> placed;
    for (int i = 0; i < int(text.size()); ++i) {
        if (!placesOrder(text.at(i)))
            continue;
        int leading = i, trailing = i;
        const qreal a = line.cursorToX(&leading, QTextLine::Leading);
        const qreal b = line.cursorToX(&trailing, QTextLine::Trailing);
        placed.push_back({std::min(a, b), text.at(i)});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto &l, const auto &r) { return l.first < r.first; });
    QString out;
    for (const auto &p : placed)
        out += p.second;
    return out;
}
