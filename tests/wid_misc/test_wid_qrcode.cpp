// The QR-code type on a shown page: the record applied, the code drawn module by module against the
// encoder, the text's capacity, the logo from the package, and script writes.
#include "hmi/wid/hmi_wid/wid_qrcode.h"
#include "hmi/wid/lv_wid/lv_wid_qrencode.h"
#include "wid_misc_env.h"

namespace {

using misctest::code;

constexpr uint16_t DARK = 0x0010, LIGHT = 0xFFFF, RED = 0xF800;

class QrType : public misctest::MiscEnv {
  protected:
    /* One QR widget "q0" (id 1) at (10, 0), side 90, dark DARK on LIGHT. */
    lv_obj_t *show_qr(pkgw::qrcode_rec r, std::vector<pkgw::res> pictures = {})
    {
        r.x = 10;
        r.y = 0;
        if (r.w == 100 && r.h == 100) {
            r.w = r.h = 90;
        }
        return show_as_given(r, std::move(pictures));
    }
    /* The QR widget where the record puts it, dark DARK on LIGHT. */
    lv_obj_t *show_as_given(pkgw::qrcode_rec r, std::vector<pkgw::res> pictures = {})
    {
        r.color = LIGHT;
        r.color2 = DARK;
        build_with({pkgw::qrcode_record(r)}, std::move(pictures));
        return obj(1);
    }
    static lv_wid_qrencode_t *qr(lv_obj_t *o)
    {
        return (lv_wid_qrencode_t *)o;
    }
};

TEST_F(QrType, EveryModuleIsTheEncodersAtTheWholeScale)
{
    pkgw::qrcode_rec r;
    r.str = "0123456789";
    lv_obj_t *o = show_qr(r);
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(lv_obj_check_type(o, &lv_wid_qrencode_class));
    code c("0123456789");
    ASSERT_EQ(c.size, 21);
    // 90 px: scale 4, margin 3.
    const auto f = frame();
    EXPECT_EQ(code_mismatches(f, c, 10, 0, 90, DARK, LIGHT), 0);
    EXPECT_EQ(at(f, 10 + 3, 3), DARK) << "the finder pattern's corner";
    EXPECT_EQ(at(f, 10 + 2, 2), LIGHT);
}

TEST_F(QrType, TheWidgetIsSquareOfTheSmallerSide)
{
    pkgw::qrcode_rec r;
    r.w = 120;
    r.h = 100;
    r.str = "abc";
    lv_obj_t *o = show_as_given(r);
    ASSERT_NE(o, nullptr);
    lv_obj_update_layout(o);
    EXPECT_EQ(lv_obj_get_width(o), 100);
    EXPECT_EQ(lv_obj_get_height(o), 100);
    EXPECT_EQ(value_of("q0.w"), 100);
    EXPECT_EQ(value_of("q0.h"), 100);
    EXPECT_EQ(run_line("q0.w = 50;"), 2) << "read-only";
}

TEST_F(QrType, ATextLongerThanItsCapacityIsCut)
{
    pkgw::qrcode_rec r;
    r.str = "0123456789abcdefghij";
    r.size = 10;
    lv_obj_t *o = show_qr(r);
    EXPECT_EQ(qr(o)->capacity, 10);
    EXPECT_EQ(qr(o)->length, 10);
    EXPECT_EQ(code_mismatches(frame(), code("0123456789"), 10, 0, 90, DARK, LIGHT), 0);
    // A script write is cut to "size" as well.
    ASSERT_EQ(run_line("q0.str = \"ABCDEFGHIJKLMNOP\";"), 0);
    EXPECT_EQ(text_of("q0.str"), "ABCDEFGHIJ");
    EXPECT_EQ(code_mismatches(frame(), code("ABCDEFGHIJ"), 10, 0, 90, DARK, LIGHT), 0);
}

// The capacity the finder reports is the buffer's: a package "size" below the range is the default 10
// before the buffer is made, so a script's 10 bytes fit.
TEST_F(QrType, ASmallPackageSizeBecomesTheDefaultBeforeTheBufferIsMade)
{
    pkgw::qrcode_rec r;
    r.str = "abc";
    r.size = 3;
    lv_obj_t *o = show_qr(r);
    EXPECT_EQ(value_of("q0.size"), 10);
    c_parser_val_t v;
    ASSERT_EQ(find("q0.str", &v), 0);
    EXPECT_EQ(v.len, 10);
    ASSERT_EQ(run_line("q0.str = \"0123456789xyz\";"), 0);
    EXPECT_EQ(text_of("q0.str"), "0123456789");
    EXPECT_EQ(qr(o)->length, 10);
    EXPECT_EQ(code_mismatches(frame(), code("0123456789"), 10, 0, 90, DARK, LIGHT), 0);
    // "size" 0 takes the text's length, which the range then corrects as well.
    unload();
    r.size = 0;
    r.str = "0123456789ABCDEFGHIJ";
    o = show_qr(r);
    EXPECT_EQ(value_of("q0.size"), 20);
    EXPECT_EQ(qr(o)->length, 20);
}

TEST_F(QrType, AnEmptyTextLeavesTheBackground)
{
    pkgw::qrcode_rec r;
    r.str = "hello";
    lv_obj_t *o = show_qr(r);
    ASSERT_EQ(run_line("q0.str = \"\";"), 0);
    EXPECT_EQ(qr(o)->length, 0);
    EXPECT_EQ(code_mismatches(frame(), code(""), 10, 0, 90, DARK, LIGHT), 0);
    // A new text brings a code back.
    ASSERT_EQ(run_line("q0.str = \"again\";"), 0);
    EXPECT_EQ(code_mismatches(frame(), code("again"), 10, 0, 90, DARK, LIGHT), 0);
}

TEST_F(QrType, AThousandByteTextIsEncoded)
{
    pkgw::qrcode_rec r;
    r.str = std::string(1000, 'x');
    for (size_t i = 0; i < r.str.size(); i++)
        r.str[i] = (char)('A' + i * 7 % 26);
    r.size = 1000;
    r.w = r.h = 96;
    lv_obj_t *o = show_as_given(r, {misctest::solid_pic(0, 30, 30, 0xFF0000)});
    code c(r.str);
    ASSERT_GT(c.size, 96) << "more modules than pixels";
    EXPECT_EQ(qr(o)->length, 1000);
    // Wider than the widget: nothing of the code.
    EXPECT_EQ(code_mismatches(frame(), code(""), 0, 0, 96, DARK, LIGHT), 0);
    // The logo is drawn all the same.
    ASSERT_EQ(run_line("q0.show = 1;"), 0);
    EXPECT_EQ(code_mismatches(frame(), code(""), 0, 0, 96, DARK, LIGHT, {33, 33, 62, 62}), 0);
    EXPECT_EQ(at(frame(), 48, 48), misctest::decoded(misctest::solid_pic(0, 30, 30, 0xFF0000))[15 * 30 + 15]);
}

TEST_F(QrType, ColoursAreWrittenByScript)
{
    pkgw::qrcode_rec r;
    r.str = "0123456789";
    show_qr(r);
    ASSERT_EQ(run_line("q0.bg.color = 2016; q0.bg.color2 = 63488;"), 0);
    EXPECT_EQ(code_mismatches(frame(), code("0123456789"), 10, 0, 90, RED, 0x07E0), 0);
}

// The logo: centred over the modules when it fits, not at all when larger than the widget; hidden by
// "show" 0 and absent for an id without a picture.
TEST_F(QrType, TheLogoIsCentredOverTheCodeWhenItFits)
{
    pkgw::qrcode_rec r;
    r.str = "0123456789";
    r.w = r.h = 90;
    r.show = 1;
    r.pic = 0;
    lv_obj_t *o = show_qr(r, {misctest::solid_pic(0, 30, 30, 0xFF0000), misctest::solid_pic(1, 120, 120, 0xFF0000)});
    const std::vector<uint16_t> logo = misctest::decoded(misctest::solid_pic(0, 30, 30, 0xFF0000));
    ASSERT_FALSE(logo.empty());
    code c("0123456789");
    auto f = frame();
    // 90 px: the logo at 30..59 of the widget.
    for (lv_coord_t y = 30; y < 60; y++)
        for (lv_coord_t x = 30; x < 60; x++)
            ASSERT_EQ(at(f, (lv_coord_t)(10 + x), y), logo[(size_t)(y - 30) * 30 + (x - 30)]) << x << "," << y;
    EXPECT_EQ(code_mismatches(f, c, 10, 0, 90, DARK, LIGHT, {30, 30, 59, 59}), 0);
    ASSERT_EQ(run_line("q0.pic = 1;"), 0);
    EXPECT_EQ(code_mismatches(frame(), c, 10, 0, 90, DARK, LIGHT), 0) << "larger than the widget";
    ASSERT_EQ(run_line("q0.pic = 9;"), 0);
    EXPECT_EQ(code_mismatches(frame(), c, 10, 0, 90, DARK, LIGHT), 0) << "no such picture";
    ASSERT_EQ(run_line("q0.pic = 0; q0.show = 0;"), 0);
    EXPECT_EQ(qr(o)->logo_show, 0);
    EXPECT_EQ(code_mismatches(frame(), c, 10, 0, 90, DARK, LIGHT), 0);
}

TEST_F(QrType, TheLogoSitsAt35To64OnAHundredPixelWidget)
{
    pkgw::qrcode_rec r;
    r.str = "0123456789";
    r.w = r.h = 100;
    r.x = 0;
    r.y = -4;
    r.show = 1;
    const pkgw::res pic = misctest::solid_pic(0, 30, 30, 0xFF0000);
    show_as_given(r, {pic});
    const std::vector<uint16_t> logo = misctest::decoded(pic);
    const auto f = frame();
    // The widget's row ly is the screen's row ly - 4; outside the logo only the code's two colours.
    for (lv_coord_t y = 0; y < 96; y++)
        for (lv_coord_t x = 0; x < 100; x++) {
            const lv_coord_t ly = (lv_coord_t)(y - r.y);
            if (x >= 35 && x <= 64 && ly >= 35 && ly <= 64) {
                ASSERT_EQ(at(f, x, y), logo[(size_t)(ly - 35) * 30 + (x - 35)]) << x << "," << y;
            } else {
                ASSERT_TRUE(at(f, x, y) == DARK || at(f, x, y) == LIGHT) << x << "," << y;
            }
        }
}

TEST_F(QrType, ThePressAndClickCodeRun)
{
    pkgw::qrcode_rec r;
    r.str = "x";
    r.press_code = "v0.val = v0.val + 1;";
    r.click_code = "v0.val = v0.val + 10;";
    r.x = 10;
    r.y = 0;
    r.w = r.h = 90;
    pkgw::value_rec v;
    v.id = 2;
    build_with({pkgw::qrcode_record(r), pkgw::value_record(v)}, {});
    click(50, 40);
    EXPECT_EQ(value_of("v0.val"), 11);
}

// A write of one side sets the other: unreachable by scripts (w and h are read-only), kept for callers
// of the type's own.
TEST_F(QrType, AWriteOfOneSideSetsTheOther)
{
    pkgw::qrcode_rec r;
    r.str = "x";
    lv_obj_t *o = show_qr(r);
    void *rec = lv_obj_get_user_data(o);
    wid_var_ref_t ref{};
    ASSERT_EQ(wid_qrcode_var_find(rec, o, "w", &ref), 0);
    EXPECT_EQ(ref.dsc->ro, 1u);
    wid_wr_u16(ref.field, 40);
    wid_qrcode_var_set(rec, o, &ref);
    EXPECT_EQ(((const wid_qrcode_t *)rec)->coord.h, 40);
    ASSERT_EQ(wid_qrcode_var_find(rec, o, "h", &ref), 0);
    wid_wr_u16(ref.field, 30);
    wid_qrcode_var_set(rec, o, &ref);
    EXPECT_EQ(((const wid_qrcode_t *)rec)->coord.w, 30);
}

} // namespace
