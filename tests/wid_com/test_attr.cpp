// The attribute model: field access by type, range correction, name resolution through descriptor and
// group tables, and the common groups applied to LVGL objects.
#include <cstring>

#include "hmi/core/hmi_var_find.h"
#include "wid_env.h"

namespace {

using widenv::WidEnv;

TEST(WidAttrVal, FieldsAreReadByTypeAtAnyAlignment)
{
    // The buffer is aligned to 4, so raw + 1 is certainly misaligned for the 16- and 32-bit types.
    // The field's bytes are FE FF FF FF, which give -2 signed, 254 as u8 and 65534 as u16; the
    // 0x11 and 0x22 around it would show up in a read at the wrong place. A u32 comes back as -2
    // because the result is an i32, and the unknown type 8 reads as 0.
    alignas(4) u8 raw[8] = {0x11, 0xFE, 0xFF, 0xFF, 0xFF, 0x22, 0, 0};
    const void *field = raw + 1;
    struct {
        u8 type;
        i32 expect;
    } cases[] = {
        {WID_ATTR_I8, -2},  {WID_ATTR_U8, 254}, {WID_ATTR_I16, -2}, {WID_ATTR_U16, 65534},
        {WID_ATTR_I32, -2}, {WID_ATTR_U32, -2}, {WID_ATTR_STR, -2}, {8, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(wid_com_attr_val_get(field, c.type), c.expect) << "type " << (int)c.type;
    }
    // For an address attribute the value is the field's own address, not its content. Both sides
    // are cut to 32 bits so the comparison also holds where pointers are wider.
    EXPECT_EQ((u32)wid_com_attr_val_get(field, WID_ATTR_ADDR), (u32) reinterpret_cast<uintptr_t>(field));
}

TEST(WidAttrVal, WritesTouchOnlyTheFieldsBytes)
{
    // Each expected row is the whole buffer, with 0xAA marking bytes that must survive. Values are
    // cut to the field's width and stored low byte first: 0x123456 as I16 keeps 0x3456 and is
    // stored as 56 34. String and address types write nothing at all.
    struct {
        u8 type;
        i32 value;
        u8 expect[6];
    } cases[] = {
        {WID_ATTR_I8, 0x1234, {0xAA, 0x34, 0xAA, 0xAA, 0xAA, 0xAA}},
        {WID_ATTR_U8, -1, {0xAA, 0xFF, 0xAA, 0xAA, 0xAA, 0xAA}},
        {WID_ATTR_I16, 0x123456, {0xAA, 0x56, 0x34, 0xAA, 0xAA, 0xAA}},
        {WID_ATTR_U16, -2, {0xAA, 0xFE, 0xFF, 0xAA, 0xAA, 0xAA}},
        {WID_ATTR_I32, 0x01020304, {0xAA, 0x04, 0x03, 0x02, 0x01, 0xAA}},
        {WID_ATTR_U32, -1, {0xAA, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA}},
        {WID_ATTR_STR, 7, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
        {WID_ATTR_ADDR, 7, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
    };
    for (const auto &c : cases) {
        u8 raw[6];
        std::memset(raw, 0xAA, sizeof(raw));
        wid_com_attr_val_set(raw + 1, c.type, c.value);
        EXPECT_EQ(std::memcmp(raw, c.expect, sizeof(raw)), 0) << "type " << (int)c.type;
    }
}

// Out of range means the default, not the nearer bound; no range keeps everything.
TEST(WidAttrClamp, OutOfRangeBecomesTheDefault)
{
    struct {
        i32 value;
        // The order is default, minimum, maximum. With {200, 50, 65535} a value of 30 becomes 200
        // and not 50. Minimum and maximum both zero mean that no range applies, so -7 passes
        // unchanged.
        i32 range[3];
        i32 expect;
    } cases[] = {
        {14, {0, 0, 12}, 0},         // entrance effect type above 12
        {2, {1, 0, 1}, 1},           // touch 2
        {30, {200, 50, 65535}, 200}, // rptime below 50
        {50, {200, 50, 65535}, 50},  // the bound itself is in range
        {-1, {3, 0, 10}, 3},         // below a zero minimum
        {-7, {5, 0, 0}, -7},         // no range
        {70000, {9, -5, 65535}, 9},
    };
    for (const auto &c : cases) {
        i32 v = c.value;
        wid_com_attr_clamp_val(&v, c.range);
        EXPECT_EQ(v, c.expect) << c.value;
        // The same rows run again through the narrower variants whenever the input fits the type,
        // so all three must agree on the rule. Negative inputs and 70000 go through the i32 form
        // only.
        if (c.value >= 0 && c.value <= 255) {
            u8 b = (u8)c.value;
            wid_com_attr_clamp_u8(&b, c.range);
            EXPECT_EQ(b, (u8)c.expect) << c.value;
        }
        if (c.value >= 0 && c.value <= 65535) {
            // The 16-bit field starts at an odd offset, so it goes through wid_wr_u16 and
            // wid_rd_u16 instead of a pointer cast; 0x55 guards the byte before it.
            u8 raw[3] = {0x55, 0, 0};
            wid_wr_u16(raw + 1, (u16)c.value);
            wid_com_attr_clamp_u16(raw + 1, c.range);
            EXPECT_EQ(wid_rd_u16(raw + 1), (u16)c.expect) << c.value;
            EXPECT_EQ(raw[0], 0x55);
        }
    }
}

TEST(WidAttrClamp, AGroupIsCorrectedRowByRow)
{
    wid_base_attr_t base{};
    std::strcpy(base.name, "b1");
    base.id = 3;
    base.opa = 77;
    // Touch is the only value here outside its range. The opacity, id and name beside it show that
    // correcting one row leaves the others alone.
    base.touch = 2;
    wid_com_attr_clamp(wid_com_base_tab, WID_TAB_LEN(wid_com_base_tab), &base);
    EXPECT_EQ(base.touch, 1);
    EXPECT_EQ(base.opa, 77);
    EXPECT_EQ(base.id, 3);
    EXPECT_STREQ(base.name, "b1");

    // Type 14 and mode 6 are both out of range and fall back to 0, while the time of 70 is kept.
    wid_load_t load{14, 0, 6};
    load.time = 70;
    wid_com_attr_clamp(wid_com_load_tab, WID_TAB_LEN(wid_com_load_tab), &load);
    EXPECT_EQ(load.type, 0);
    EXPECT_EQ(load.time, 70);
    EXPECT_EQ(load.mode, 0);
}

// "str" and "path" report their string's capacity, whatever group they lie in; other names do not.
TEST(WidAttrFind, StrAndPathCarryTheirCapacity)
{
    static const wid_attr_dsc_t tab[] = {
        {0, WID_ATTR_STR, "str", 0, 0, 0, 0},
        {0, WID_ATTR_STR, "path", 8, 0, 0, 0},
        {0, WID_ATTR_STR, "text", 16, 0, 0, 0},
    };
    u8 group[24] = {};
    wid_str_t s{};
    for (int i = 0; i < 3; i++) {
        // Each string gets its own capacity, 33, 34 or 35, so a size taken from the wrong slot is
        // noticed. The copy goes through memcpy because group is a plain byte array with no
        // alignment promise for the structure.
        s.size = (u16)(33 + i);
        std::memcpy(group + 8 * i, &s, sizeof(s));
    }
    struct {
        const char *name;
        u16 size;
        size_t ofs;
    } cases[] = {{"str", 33, 0}, {"path", 34, 8}, {"text", 999, 16}};
    for (const auto &c : cases) {
        wid_var_ref_t ref{};
        // The preset 999 tells an untouched size from a written one: "text" is found, but must
        // leave it as it is even though its own string holds 35.
        ref.size = 999;
        ASSERT_EQ(wid_com_attr_find(tab, WID_TAB_LEN(tab), group, c.name, &ref), 0) << c.name;
        EXPECT_EQ(ref.size, c.size) << c.name;
        EXPECT_EQ(ref.field, group + c.ofs) << c.name;
        EXPECT_STREQ(ref.dsc->name, c.name);
    }
    wid_var_ref_t ref{}, before{};
    std::memset(&ref, 0x5A, sizeof(ref));
    std::memcpy(&before, &ref, sizeof(ref));
    // "st" is the beginning of "str", so this also shows that names must match in full. The
    // reference was filled with a pattern beforehand, and the byte comparison catches a write to
    // any of its fields.
    EXPECT_EQ(wid_com_attr_find(tab, WID_TAB_LEN(tab), group, "st", &ref), -1);
    EXPECT_EQ(std::memcmp(&ref, &before, sizeof(ref)), 0) << "a miss leaves the reference untouched";
}

/** A record shaped like a plain widget: base, coordinates, "bg", "load" and a bare private group. */
struct __attribute__((packed)) test_rec_t {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_bg_t bg;
    wid_load_t load;
    u8 val;
    // A second attribute called "x", in the last group. It lets a test tell whether a name known
    // to two groups resolves to the coordinate or to this byte.
    u8 x_again;
};

// count_apply leaves its trace in these two globals, since an apply function has no other way to
// report to the test. They must be reset before each call that is to be counted.
int g_applied = 0;
void *g_applied_field = nullptr;
void count_apply(lv_obj_t *, void *, void *field)
{
    g_applied++;
    g_applied_field = field;
}

// Offsets count from the start of the group, not of the record. The group starts at val, so offset
// 1 for "x" is x_again.
const wid_attr_dsc_t k_priv_tab[] = {
    {0, WID_ATTR_U8, "val", 0, 0, 0, 0},
    {0, WID_ATTR_U8, "x", 1, 0, 0, 0},
};
i32 priv_find(void *group, lv_obj_t *, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_find(k_priv_tab, WID_TAB_LEN(k_priv_tab), group, name, ref);
}
// Wraps the common load table in the signature that a group's find entry needs.
i32 load_find(void *group, lv_obj_t *, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_find(wid_com_load_tab, WID_TAB_LEN(wid_com_load_tab), group, name, ref);
}

// Each row gives a name prefix, the group's offset in the record, its find function and its apply
// function. Order matters for the rows with an empty prefix, as they compete for bare names: the
// coordinates stand before the private group and so win "x". The "load" row has no apply function
// on purpose, so that a found, writable attribute without one can be tested.
const wid_attr_group_t k_groups[] = {
    {"", offsetof(test_rec_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(test_rec_t, coord), wid_com_coord_find, count_apply},
    {"bg", offsetof(test_rec_t, bg), wid_com_bg_find, count_apply},
    {"load", offsetof(test_rec_t, load), load_find, nullptr},
    {"", offsetof(test_rec_t, val), priv_find, count_apply},
};

TEST(WidAttrGroup, NamesGoToTheirGroupByPrefix)
{
    test_rec_t rec{};
    rec.bg.type = WID_BG_COLOR;
    u8 *base = reinterpret_cast<u8 *>(&rec);
    // The background type decides which names exist. Type 0 offers "color", types 1 and 3 offer
    // "pic" in the same field, and type 2 leaves "type" but neither of the other two. A group of
    // -1 marks a name that must not resolve.
    struct {
        u8 bg_type;
        const char *name;
        i32 group;
        size_t ofs;
    } cases[] = {
        {0, "opa", 0, offsetof(test_rec_t, base.opa)},
        {0, "x", 1, offsetof(test_rec_t, coord.x)}, // the first group that knows the name wins
        {0, "val", 4, offsetof(test_rec_t, val)},
        {0, "bg.color", 2, offsetof(test_rec_t, bg.color)},
        {0, "bg.type", 2, offsetof(test_rec_t, bg.type)},
        {0, "bg.pic", -1, 0},
        {1, "bg.pic", 2, offsetof(test_rec_t, bg.color)},
        {3, "bg.pic", 2, offsetof(test_rec_t, bg.color)},
        {1, "bg.color", -1, 0},
        {2, "bg.color", -1, 0},
        {2, "bg.type", 2, offsetof(test_rec_t, bg.type)},
        {0, "bgx.color", -1, 0}, // the prefix must be followed by a dot
        {0, "bg", -1, 0},
        {0, "color", -1, 0}, // a bare name does not reach a prefixed group
        {0, "load.time", 3, offsetof(test_rec_t, load.time)},
        {0, "load.x", -1, 0},
        {0, "time", -1, 0},
        {0, "nosuch", -1, 0},
    };
    for (const auto &c : cases) {
        rec.bg.type = c.bg_type;
        wid_var_ref_t ref{};
        // Starts as a valid group so that the null expected on a miss proves the search cleared
        // it. This differs from wid_com_attr_find, which does not touch the reference on a miss.
        ref.group = &k_groups[0];
        i32 res = wid_com_attr_group_find(k_groups, WID_TAB_LEN(k_groups), &rec, nullptr, c.name, &ref);
        if (c.group < 0) {
            EXPECT_EQ(res, -1) << c.name << " bg type " << (int)c.bg_type;
            EXPECT_EQ(ref.group, nullptr) << c.name;
            continue;
        }
        ASSERT_EQ(res, 0) << c.name << " bg type " << (int)c.bg_type;
        EXPECT_EQ(ref.group, &k_groups[c.group]) << c.name;
        EXPECT_EQ(ref.field, base + c.ofs) << c.name;
    }
}

TEST(WidAttrGroup, ReadOnlyRowsOfTheCommonTables)
{
    test_rec_t rec{};
    struct {
        u8 bg_type;
        const char *name;
        u32 ro;
    } cases[] = {
        {0, "bg.type", 1}, {0, "bg.color", 0}, {1, "bg.pic", 0}, {0, "x", 0},   {0, "y", 0},     {0, "w", 1},
        {0, "h", 1},       {0, "id", 1},       {0, "name", 1},   {0, "opa", 0}, {0, "touch", 0},
    };
    for (const auto &c : cases) {
        // The type has to be set before the search because "bg.color" and "bg.pic" can each be
        // found only under a matching type.
        rec.bg.type = c.bg_type;
        wid_var_ref_t ref{};
        ASSERT_EQ(wid_com_attr_group_find(k_groups, WID_TAB_LEN(k_groups), &rec, nullptr, c.name, &ref), 0) << c.name;
        EXPECT_EQ(ref.dsc->ro, c.ro) << c.name;
    }
    // Fixed coordinates write nothing; the name's field is its address.
    wid_var_ref_t ref{};
    // The ordinary coordinate group leaves "x" writable, as the rows above check; this finder
    // returns the same name with the read-only mark set.
    ASSERT_EQ(wid_com_coord_fixed_find(&rec.coord, nullptr, "x", &ref), 0);
    EXPECT_EQ(ref.dsc->ro, 1u);
    ASSERT_EQ(wid_com_base_find(&rec.base, nullptr, "name", &ref), 0);
    EXPECT_EQ(ref.dsc->type, (u32)WID_ATTR_ADDR);
}

TEST(WidAttrGroup, SecondBackgroundTablesFollowItsType)
{
    wid_bg2_t bg{};
    // One type governs both values, so "color" and "pic" share the first field, and "color2" and
    // "pic2" the second. Type 2 still finds "type" itself, and the unknown type 9 offers no
    // colour.
    struct {
        u8 type;
        const char *name;
        i32 res;
        size_t ofs;
    } cases[] = {
        {0, "color", 0, offsetof(wid_bg2_t, color)},
        {0, "color2", 0, offsetof(wid_bg2_t, color2)},
        {0, "pic2", -1, 0},
        {1, "pic", 0, offsetof(wid_bg2_t, color)},
        {3, "pic2", 0, offsetof(wid_bg2_t, color2)},
        {1, "color2", -1, 0},
        {2, "type", 0, 0},
        {2, "pic", -1, 0},
        {9, "color", -1, 0},
    };
    for (const auto &c : cases) {
        bg.type = c.type;
        wid_var_ref_t ref{};
        ASSERT_EQ(wid_com_bg2_find(&bg, nullptr, c.name, &ref), c.res) << c.name << " type " << (int)c.type;
        if (c.res == 0) {
            EXPECT_EQ(ref.field, reinterpret_cast<u8 *>(&bg) + c.ofs) << c.name;
        }
    }
}

class WidAttrObj : public WidEnv {
  protected:
    // Two pictures with different ids, so that a test can tell which one a style source points to.
    std::vector<pkgw::res> pictures() const override
    {
        return {{.id = 5, .type = 0, .width = 2, .height = 2, .data = pkgw::bytes(48, 0)},
                {.id = 9, .type = 0, .width = 2, .height = 2, .data = pkgw::bytes(48, 0)}};
    }
    void SetUp() override
    {
        WidEnv::SetUp();
        ASSERT_EQ(wid_com_init(), 0);
        std::strcpy(rec_.base.name, "w1");
        rec_.base.id = 1;
        rec_.base.opa = 100;
        rec_.base.touch = 1;
        obj_ = lv_obj_create(screen_);
        // The record must hang on the object because the background functions take the base
        // opacity from it: the 100 set above is what the background tests expect to find in the
        // styles.
        lv_obj_set_user_data(obj_, &rec_);
    }
    /** A local property of the object's main part for a state. */
    lv_style_value_t local(lv_style_prop_t prop, lv_state_t state = LV_STATE_DEFAULT)
    {
        lv_style_value_t v{};
        // LVGL leaves the value alone when the object has no such local property. This unlikely
        // number then comes back and fails the comparison, where a zero could pass as a real
        // setting.
        v.num = -12345;
        lv_obj_get_local_style_prop(obj_, prop, &v, LV_PART_MAIN | state);
        return v;
    }
    test_rec_t rec_{};
    lv_obj_t *obj_ = nullptr;
};

// The group is applied only for a writable attribute with an object, a record and an apply function.
TEST_F(WidAttrObj, GroupSetAppliesOnlyWhenEverythingIsThere)
{
    lv_obj_t *obj = obj_;
    test_rec_t &rec = rec_;
    struct {
        const char *what;
        const char *name;
        // Each flag, when false, replaces one argument of the set call by null. The lookup before
        // it always gets the full record, so a count of 0 comes from the set call and not from a
        // failed search.
        bool attr, obj, ref;
        int applied;
    } cases[] = {
        {"writable", "x", true, true, true, 1},        {"no record", "x", false, true, true, 0},
        {"no object", "x", true, false, true, 0},      {"no reference", "x", true, true, false, 0},
        {"read-only", "w", true, true, true, 0},       {"group without apply", "load.time", true, true, true, 0},
        {"private group", "val", true, true, true, 1},
    };
    for (const auto &c : cases) {
        wid_var_ref_t ref{};
        ASSERT_EQ(wid_com_attr_group_find(k_groups, WID_TAB_LEN(k_groups), &rec, obj, c.name, &ref), 0) << c.what;
        g_applied = 0;
        g_applied_field = nullptr;
        wid_com_attr_group_set(k_groups, WID_TAB_LEN(k_groups), c.attr ? &rec : nullptr, c.obj ? obj : nullptr,
                               c.ref ? &ref : nullptr);
        EXPECT_EQ(g_applied, c.applied) << c.what;
        if (c.applied != 0) {
            // The apply function must be handed the attribute's own field, the one the lookup had
            // stored in the reference.
            EXPECT_EQ(g_applied_field, ref.field) << c.what;
        }
    }
}

TEST_F(WidAttrObj, BackgroundStylesCarryTheBaseOpacity)
{
    // The record's opacity of 100 goes to the colour layer or to the picture layer, and the other
    // layer gets 0 so that nothing of an earlier type shows through. Without a background, or with
    // the unknown type 7, both are 0. The two picture types differ in the tiling value, 2 against
    // 3.
    struct {
        u8 type;
        u16 value;
        i32 bg_opa, img_opa;
        i32 tiled; // -1: not set
        const void *src;
    } cases[] = {
        {WID_BG_COLOR, 0xF800, 100, 0, -1, nullptr},
        {WID_BG_PIC, 9, 0, 100, 2, wid_com_pic_src(9)},
        {WID_BG_PIC_ALT, 5, 0, 100, 3, wid_com_pic_src(5)},
        {WID_BG_NONE, 5, 0, 0, -1, nullptr},
        {7, 5, 0, 0, -1, nullptr},
    };
    for (const auto &c : cases) {
        for (lv_state_t state : {LV_STATE_DEFAULT, LV_STATE_PRESSED}) {
            // With the property removed first, the 255 checked below must have been written by
            // wid_com_bg_set itself. Were the object's own opacity also 100, the background would
            // be faded twice.
            lv_obj_remove_local_style_prop(obj_, LV_STYLE_OPA, LV_PART_MAIN);
            wid_com_bg_set(obj_, c.type, c.value, LV_PART_MAIN | state);
            EXPECT_EQ(local(LV_STYLE_OPA).num, 255) << "the object itself stays opaque, type " << (int)c.type;
            EXPECT_EQ(local(LV_STYLE_BG_OPA, state).num, c.bg_opa) << (int)c.type;
            EXPECT_EQ(local(LV_STYLE_BG_IMG_OPA, state).num, c.img_opa) << (int)c.type;
            if (c.type == WID_BG_COLOR) {
                EXPECT_EQ(local(LV_STYLE_BG_COLOR, state).color.full, c.value);
            }
            if (c.tiled >= 0) {
                EXPECT_EQ(local(LV_STYLE_BG_IMG_TILED, state).num, c.tiled) << (int)c.type;
                ASSERT_NE(c.src, nullptr);
                EXPECT_EQ(local(LV_STYLE_BG_IMG_SRC, state).ptr, c.src) << (int)c.type;
            }
            // Tiling and source are dropped after each round, so that a value left by one picture
            // case cannot satisfy the check of the next.
            lv_obj_remove_local_style_prop(obj_, LV_STYLE_BG_IMG_TILED, LV_PART_MAIN | state);
            lv_obj_remove_local_style_prop(obj_, LV_STYLE_BG_IMG_SRC, LV_PART_MAIN | state);
        }
    }
}

TEST_F(WidAttrObj, BackgroundGroupsApplyToTheirStates)
{
    // The first value belongs to the default state and the second to the pressed state; both take
    // the one type and the same base opacity.
    wid_bg2_t bg2{WID_BG_COLOR, 0x001F, 0x07E0};
    wid_com_bg2_apply(obj_, &bg2, nullptr);
    EXPECT_EQ(local(LV_STYLE_BG_COLOR).color.full, 0x001F);
    EXPECT_EQ(local(LV_STYLE_BG_COLOR, LV_STATE_PRESSED).color.full, 0x07E0);
    EXPECT_EQ(local(LV_STYLE_BG_OPA, LV_STATE_PRESSED).num, 100);

    bg2 = {WID_BG_PIC, 5, 9};
    wid_com_bg2_apply(obj_, &bg2, nullptr);
    EXPECT_EQ(local(LV_STYLE_BG_IMG_SRC).ptr, wid_com_pic_src(5));
    EXPECT_EQ(local(LV_STYLE_BG_IMG_SRC, LV_STATE_PRESSED).ptr, wid_com_pic_src(9));

    wid_bg_t bg{WID_BG_COLOR, 0x1234};
    wid_com_bg_apply(obj_, &bg, nullptr);
    EXPECT_EQ(local(LV_STYLE_BG_COLOR).color.full, 0x1234);
    EXPECT_EQ(local(LV_STYLE_BG_IMG_OPA).num, 0);
    // Nothing to apply to.
    wid_com_bg_apply(nullptr, &bg, nullptr);
    wid_com_bg_apply(obj_, nullptr, nullptr);
    // There is no expectation after the null calls: returning without a crash is the whole check.
    wid_com_bg2_apply(nullptr, &bg2, nullptr);
}

TEST_F(WidAttrObj, BaseApplyClampsThenSetsOpacityAndTouch)
{
    struct {
        u8 opa, touch;
        bool clickable;
        u8 touch_after;
    } cases[] = {{40, 1, true, 1}, {255, 0, false, 0}, {0, 2, true, 1}};
    // A touch of 2 is corrected to 1 in the record itself before the flag is derived, so the
    // object ends up clickable and the record agrees with it. Opacity 0 and 255 are valid ends and
    // stay as given.
    for (const auto &c : cases) {
        rec_.base.opa = c.opa;
        rec_.base.touch = c.touch;
        wid_com_base_apply(obj_, &rec_.base, nullptr);
        EXPECT_EQ(local(LV_STYLE_OPA).num, c.opa);
        EXPECT_EQ(lv_obj_has_flag(obj_, LV_OBJ_FLAG_CLICKABLE), c.clickable) << (int)c.touch;
        EXPECT_EQ(rec_.base.touch, c.touch_after);
    }
}

TEST_F(WidAttrObj, CoordinatesAtBuildWaitOffScreenForAMovingEffect)
{
    struct {
        u8 type;
        u16 time;
        bool in_place;
    } cases[] = {{3, 500, false}, {12, 1, false}, {3, 0, true}, {0, 500, true}, {13, 500, true}};
    // Only an effect type within range and not 0, together with a time above 0, parks the object
    // off screen. A time of 1 is already enough for type 12, whereas type 13 is beyond the range
    // and counts as no effect.
    for (const auto &c : cases) {
        wid_coord_t coord{12, 34, 56, 78};
        wid_load_t load{c.type, c.time, 0};
        wid_com_coord_apply_load(obj_, &coord, &load);
        // LVGL works out sizes lazily, so the layout has to be brought up to date before width and
        // height are read. Parked or not, the object already has its final size.
        lv_obj_update_layout(obj_);
        EXPECT_EQ(lv_obj_get_style_x(obj_, LV_PART_MAIN), c.in_place ? 12 : -32768) << (int)c.type;
        EXPECT_EQ(lv_obj_get_style_y(obj_, LV_PART_MAIN), c.in_place ? 34 : -32768) << (int)c.type;
        EXPECT_EQ(lv_obj_get_width(obj_), 56);
        EXPECT_EQ(lv_obj_get_height(obj_), 78);
    }
    // The plain apply takes no load group and places the object at once; a negative x is kept and
    // not corrected to 0.
    wid_coord_t coord{-5, 7, 20, 10};
    wid_com_coord_apply(obj_, &coord, nullptr);
    lv_obj_update_layout(obj_);
    EXPECT_EQ(lv_obj_get_x(obj_), -5);
    EXPECT_EQ(lv_obj_get_y(obj_), 7);
}

TEST(WidAttrCoord, SquareTakesTheShorterSide)
{
    struct {
        wid_coord_t in;
        i16 side;
    } cases[] = {{{1, 2, 30, 50}, 30}, {{1, 2, 50, 30}, 30}, {{1, 2, 40, 40}, 40}, {{1, 2, -3, 10}, -3}};
    for (const auto &c : cases) {
        wid_coord_t coord = c.in;
        wid_com_coord_square(&coord);
        EXPECT_EQ(coord.w, c.side);
        EXPECT_EQ(coord.h, c.side);
        EXPECT_EQ(coord.x, 1);
        EXPECT_EQ(coord.y, 2);
    }
}

TEST_F(WidAttrObj, RadiusIsAPercentageOfHalfTheShorterSide)
{
    struct {
        i16 w, h;
        u32 percent;
        i32 radius;
    } cases[] = {{100, 40, 50, 10}, {100, 40, 100, 20}, {40, 100, 100, 20}, {33, 33, 7, 1}, {100, 40, 0, 0}};
    for (const auto &c : cases) {
        // The size changes right before the radius is set, with no layout update from the caller,
        // and a radius worked out from the previous row's size would fail the next check.
        lv_obj_set_size(obj_, c.w, c.h);
        wid_com_radius_set(obj_, c.percent, LV_PART_MAIN);
        EXPECT_EQ(local(LV_STYLE_RADIUS).num, c.radius) << c.w << "x" << c.h << " " << c.percent;
    }
}

} // namespace

namespace {

// "type" and "pub" read the widget's type-list entry on the finder's page: low byte and global flag.
TEST_F(WidAttrObj, TypeAndPubComeFromTheTypeListEntry)
{
    lv_obj_t *other = lv_obj_create(screen_);
    // The entries run parallel to objs, so obj_ at index 1 owns 0x0105: the low byte gives type 5
    // and the bit above it gives pub 1.
    u16 seq[2] = {0x0000, 0x0105};
    lv_obj_t *objs[2] = {screen_, obj_};
    hmi_page_t page{2, seq, nullptr, nullptr, objs, 0};
    // The finder is pointed at a page built by hand, as the lookup needs a page to match the
    // object against its type list.
    hmi_var_find_use_page(&page);
    struct {
        const char *name;
        i32 value;
    } cases[] = {{"type", 5}, {"pub", 1}};
    for (const auto &c : cases) {
        wid_var_ref_t ref{};
        ASSERT_EQ(wid_com_attr_group_find(k_groups, WID_TAB_LEN(k_groups), &rec_, obj_, c.name, &ref), 0) << c.name;
        EXPECT_EQ(ref.group, &k_groups[0]);
        EXPECT_EQ(wid_com_attr_val_get(ref.field, (u8)ref.dsc->type), c.value) << c.name;
        EXPECT_EQ(ref.dsc->ro, 1u) << c.name;
        wid_var_ref_t miss{};
        // The object called other exists on the screen but is not in the page's object list, so it
        // has no entry to read. A null object fails in the same way, even though the record passed
        // is valid.
        EXPECT_EQ(wid_com_base_find(&rec_.base, other, c.name, &miss), -1) << "not on the page: " << c.name;
        EXPECT_EQ(wid_com_base_find(&rec_.base, nullptr, c.name, &miss), -1) << c.name;
    }
    // Changing the entry after the first lookups shows that pub follows the list: 0x0007 has
    // nothing above the low byte, so a new lookup reads 0.
    seq[1] = 0x0007;
    wid_var_ref_t ref{};
    ASSERT_EQ(wid_com_base_find(&rec_.base, obj_, "pub", &ref), 0);
    EXPECT_EQ(wid_com_attr_val_get(ref.field, WID_ATTR_U8), 0);
    // The page is a local variable, so the finder goes back to the current page before it goes out
    // of scope.
    hmi_var_find_use_cur_page();
}

} // namespace
