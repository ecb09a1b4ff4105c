/*
 * Keeps a stack of live ExpectHandlerException objects through one file-level pointer, each
 * linking to the one outside it, so noteHandlerException records into the innermost or fails the
 * test.
 */
#include "expecthandlerexception.h"

#include <gtest/gtest.h>

namespace {
ExpectHandlerException *innermost = nullptr;
} // namespace

ExpectHandlerException::ExpectHandlerException() : outer_(innermost) {
    innermost = this;
}

ExpectHandlerException::~ExpectHandlerException() {
    innermost = outer_;
    EXPECT_FALSE(texts_.isEmpty()) << "no handler let an exception out";
}

void noteHandlerException(const QString &boxText) {
    if (innermost)
        innermost->texts_ << boxText;
    else
        ADD_FAILURE() << "a handler let an exception out to the event guard: "
                      << boxText.toStdString();
}
