/*
 * Holds the prompter in force, by default an unattended one that prints each message to stderr and
 * answers with the most cautious button offered.
 */
#include "base/prompter.h"

#include <cstdio>

Prompter::Button Prompter::mostCautious(Buttons buttons) {
    // Yes is never chosen: Yes|No gives No, and Yes alone falls through to Cancel.
    for (Button b : {Cancel, No, Ok})
        if (buttons.testFlag(b))
            return b;
    return Cancel;
}

Prompter::Button UnattendedPrompter::message(Icon, const QString &text, Buttons buttons,
                                             const QString &) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return mostCautious(buttons);
}

namespace {
UnattendedPrompter unattended;
Prompter *current = &unattended;
} // namespace

Prompter &prompter() {
    return *current;
}
void setPrompter(Prompter *p) {
    current = p ? p : &unattended;
}
