#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/setlock.h"
#include "testsupport.h"

using platform::SetLock;

// Readers share a set's lock, a writer has it alone; within one process a
// writer may read and a reader recover.
TEST(SetLock, ReadersShareAWriterHoldsItAlone) {
    TempProgramFolder folder;
    const QString f = folder.path();
    const auto otherProcessGets = [&](SetLock::Mode mode) {
        return runInChild([&] { return SetLock(f, mode, 0).held(); }) == 0;
    };
    {
        const SetLock reading(f, SetLock::Shared, 0);
        ASSERT_TRUE(reading.held());
        EXPECT_TRUE(otherProcessGets(SetLock::Shared));
        EXPECT_FALSE(otherProcessGets(SetLock::Exclusive));
        {
            const SetLock recovering(f, SetLock::Exclusive, 0);
            EXPECT_TRUE(recovering.held());
            EXPECT_FALSE(otherProcessGets(SetLock::Shared));
            const SetLock nested(f, SetLock::Shared, 0);
            EXPECT_TRUE(nested.held());
        }
        EXPECT_TRUE(otherProcessGets(SetLock::Shared)); // a reader's lock again
        EXPECT_FALSE(otherProcessGets(SetLock::Exclusive));
    }
    EXPECT_TRUE(otherProcessGets(SetLock::Exclusive));
}
