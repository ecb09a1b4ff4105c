// A division by zero is an error with the message and class the logs show,
// never an infinite or undefined number.
#include "base/fqexception.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(CheckedDivide, ZeroDivisorRaisesTheNamedError) {
    EXPECT_DOUBLE_EQ(checkedDivide(7.0, 2.0), 3.5);
    struct Case {
        double dividend;
        const char *className;
        const char *message;
    } cases[] = {{5.0, "EZeroDivide", "Floating point division by zero"},
                 {-5.0, "EZeroDivide", "Floating point division by zero"},
                 {0.0, "EInvalidOp", "Invalid floating point operation"},
                 {std::nan(""), "EInvalidOp", "Invalid floating point operation"}};
    for (const Case &c : cases) {
        try {
            checkedDivide(c.dividend, 0.0);
            ADD_FAILURE() << c.dividend;
        } catch (const FqException &e) {
            EXPECT_EQ(e.className(), c.className);
            EXPECT_EQ(e.message(), c.message);
        }
    }
}
