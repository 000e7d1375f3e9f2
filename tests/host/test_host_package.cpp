// The host sizes its window from the designer's package: turned at 90 and 270 degrees.
#include <gtest/gtest.h>

#include <string>

#include "host/host_package.h"
#include "support/pkg_writer.h"

namespace {

TEST(HostPackage, TheWindowHasTheScreensSizeTurnedAt90And270Degrees)
{
    struct {
        uint8_t dir;
        unsigned w, h;
    } cases[] = {{0, 480, 272}, {1, 272, 480}, {2, 480, 272}, {3, 272, 480}};
    const std::string path = testing::TempDir() + "/host_pack.zq";
    for (const auto &c : cases) {
        pkgw::package p = pkgw::minimal();
        // The package holds 480 x 272 in each row and only dir changes, so the exchange of sides
        // for 1 and 3 comes from the direction and not from the stored size.
        p.width = 480;
        p.height = 272;
        p.cfg.dir = c.dir;
        ASSERT_TRUE(p.write(path));
        host::screen s;
        ASSERT_TRUE(host::read_screen(path, &s)) << (int)c.dir;
        EXPECT_EQ(s.dir, c.dir);
        unsigned w = 0, h = 0;
        host::window_size(s, &w, &h);
        EXPECT_EQ(w, c.w) << (int)c.dir;
        EXPECT_EQ(h, c.h) << (int)c.dir;
    }
}

TEST(HostPackage, AShortOrMissingFileIsRefused)
{
    const std::string path = testing::TempDir() + "/host_short.zq";
    // A hundred zero bytes make a file that exists but ends early. The second path below names a
    // file this test does not write; both must give false.
    ASSERT_TRUE(pkgw::write_file(path, pkgw::bytes(100, 0)));
    host::screen s;
    EXPECT_FALSE(host::read_screen(path, &s));
    EXPECT_FALSE(host::read_screen(testing::TempDir() + "/no_such_pack.zq", &s));
}

} // namespace
