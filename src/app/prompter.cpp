/*
 * Holds the prompter in use. The unattended default prints the text to stderr and answers with the
 * first of Cancel, No and Ok that is offered.
 */
#include "app/prompter.h"

#include <cstdio>

Prompter::Button UnattendedPrompter::message(Icon, const QString &text, Buttons buttons,
                                             const QString &) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    for (Button b : {Cancel, No, Ok})
        if (buttons.testFlag(b))
            return b;
    return Cancel;
}

namespace {
UnattendedPrompter unattended;
Prompter *current = &unattended;
} // namespace

Prompter &prompter() {
    return *current;
}
void setPrompter(Prompter *p) {
    // Null restores the default.
    current = p ? p : &unattended;
}
