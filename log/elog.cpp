// The logger core: levels, per-level line layouts, filters, line assembly and hex dump.
#include "log/elog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "log/elog_port.h"
#include "log/elog_utils.h"

#define ELOG_VERSION "2.2.99"
#define ELOG_COLOR_START "\033["
#define ELOG_COLOR_END "\033[0m"
#define ELOG_NEWLINE "\r\n"
// Size of the line number's buffer: four digits and the NUL.
#define ELOG_LINE_NUM_FIELD 5
// Most bytes of a dump line before its CR LF.
#define ELOG_HEX_LINE_MAX (ELOG_LINE_BUF_SIZE - 2)

namespace {

// One tag's own level limit. An entry counts only while tag_use_flag is set; a zeroed entry is
// free.
struct elog_tag_lvl_filter_t {
    uint8_t level;
    char tag[ELOG_FILTER_TAG_MAX_LEN + 1];
    bool tag_use_flag;
};

// The atomic members are read without a lock. The filter texts and the tag table are changed under
// the port lock, so a reader needs that lock to see them whole.
struct elog_t {
    std::atomic<uint8_t> filter_level;
    char filter_tag[ELOG_FILTER_TAG_MAX_LEN + 1];
    char filter_keyword[ELOG_FILTER_KW_MAX_LEN + 1];
    elog_tag_lvl_filter_t tag_lvl[ELOG_FILTER_TAG_LVL_MAX_NUM];
    // One set of ELOG_FMT_ bits per level. Static storage starts at zero, so until elog_set_fmt is
    // called a level's lines carry no level, tag, time or source.
    std::atomic<uint32_t> enabled_fmt_set[ELOG_LVL_TOTAL_NUM];
    std::atomic<bool> init_ok;
    std::atomic<bool> output_enabled;
    bool output_lock_enabled;
    bool output_is_locked_before_enable;
    bool output_is_locked_before_disable;
    std::atomic<bool> text_color_enabled;
};

// Indexed by level, like the colours below: both must keep the order of the level constants.
// elog_find_lvl turns a colour's index back into the level.
const char *const level_output_info[ELOG_LVL_TOTAL_NUM] = {"A/", "E/", "W/", "I/", "D/", "V/"};
const char *const color_output_info[ELOG_LVL_TOTAL_NUM] = {"35;22m", "31;22m", "33;22m", "36;22m", "32;22m", "34;22m"};

} // namespace

static elog_t elog;
// The one line buffer, shared by elog_output, elog_raw and elog_hexdump. It is filled and output
// between elog_output_lock and elog_output_unlock, so that lines of different threads do not mix.
static char log_buf[ELOG_LINE_BUF_SIZE];
static std::atomic<elog_assert_hook_t> s_assert_hook{nullptr};
static std::atomic<elog_halt_hook_t> s_halt_hook{nullptr};

// dst needs max + 1 bytes: strncpy writes no terminator when src has max or more characters, so it
// is added here.
static void copy_bounded(char *dst, const char *src, size_t max)
{
    std::strncpy(dst, src, max);
    dst[max] = '\0';
}

ElogErrCode elog_init(void)
{
    // A repeated call succeeds and leaves the current settings alone.
    if (elog.init_ok) {
        return 0;
    }
    // The port comes first because the steps below use its lock. When it fails, init_ok stays
    // false and a later call tries again.
    ElogErrCode result = elog_port_init();
    if (result != 0) {
        return result;
    }
    elog_set_output_lock_enabled(true);
    elog.output_is_locked_before_disable = false;
    elog.output_is_locked_before_enable = false;
    elog_set_color_enabled(false);
    elog_set_filter_lvl(ELOG_LVL_VERBOSE);
    elog_port_lock();
    std::memset(elog.tag_lvl, 0, sizeof(elog.tag_lvl));
    elog_port_unlock();
    // Set last, because the per-tag functions leave the table alone until this is true. Output
    // remains off until elog_start.
    elog.init_ok = true;
    return 0;
}

void elog_start(void)
{
    // Must come before the greeting, which elog_output would otherwise drop.
    elog_set_output_enabled(true);
    elog_output(ELOG_LVL_INFO, "elog", __FILE__, __func__, __LINE__, "EasyLogger V%s is initialize success.",
                ELOG_VERSION);
}

void elog_set_output_enabled(bool enabled)
{
    ELOG_ASSERT((enabled == false) || (enabled == true));
    elog.output_enabled = enabled;
}

bool elog_get_output_enabled(void)
{
    return elog.output_enabled;
}

void elog_set_color_enabled(bool enabled)
{
    elog.text_color_enabled = enabled;
}

bool elog_get_color_enabled(void)
{
    return elog.text_color_enabled;
}

// While locking is off a line only records that it is being output, so that switching locking on or
// off in the middle of a line keeps every unlock matched with a lock.
void elog_set_output_lock_enabled(bool enabled)
{
    elog.output_lock_enabled = enabled;
    // A line began while locking was off. The lock is taken on its behalf, and since locking is
    // now on, its elog_output_unlock releases it.
    if (elog.output_lock_enabled && elog.output_is_locked_before_enable) {
        elog.output_is_locked_before_enable = false;
        elog.output_is_locked_before_disable = true;
        elog_port_lock();
    } else if (!elog.output_lock_enabled && elog.output_is_locked_before_disable) {
        // The reverse case: the running line holds the lock, but its elog_output_unlock will no
        // longer release it, so that happens here.
        elog.output_is_locked_before_disable = false;
        elog.output_is_locked_before_enable = true;
        elog_port_unlock();
    }
}

void elog_output_lock(void)
{
    if (elog.output_lock_enabled) {
        elog_port_lock();
        // Set once the lock is held and cleared by elog_output_unlock before the release, so the
        // flag describes the line that holds the lock.
        elog.output_is_locked_before_disable = true;
    } else {
        elog.output_is_locked_before_enable = true;
    }
}

void elog_output_unlock(void)
{
    if (elog.output_lock_enabled) {
        elog.output_is_locked_before_disable = false;
        elog_port_unlock();
    } else {
        elog.output_is_locked_before_enable = false;
    }
}

void elog_set_fmt(uint8_t level, uint32_t set)
{
    ELOG_ASSERT(level <= ELOG_LVL_VERBOSE);
    elog.enabled_fmt_set[level] = set;
}

void elog_set_filter(uint8_t level, const char *tag, const char *keyword)
{
    ELOG_ASSERT(level <= ELOG_LVL_VERBOSE);
    elog_set_filter_lvl(level);
    elog_set_filter_tag(tag);
    elog_set_filter_keyword(keyword);
}

void elog_set_filter_lvl(uint8_t level)
{
    ELOG_ASSERT(level <= ELOG_LVL_VERBOSE);
    elog.filter_level = level;
}

void elog_set_filter_tag(const char *tag)
{
    ELOG_ASSERT(tag != NULL);
    elog_port_lock();
    // Changed under the port lock because elog_output searches this text while it holds the output
    // lock. Longer tags are cut.
    copy_bounded(elog.filter_tag, tag, ELOG_FILTER_TAG_MAX_LEN);
    elog_port_unlock();
}

void elog_set_filter_keyword(const char *keyword)
{
    ELOG_ASSERT(keyword != NULL);
    elog_port_lock();
    copy_bounded(elog.filter_keyword, keyword, ELOG_FILTER_KW_MAX_LEN);
    elog_port_unlock();
}

// The caller holds the port lock. Only the first ELOG_FILTER_TAG_MAX_LEN characters count,
// matching the cut made when a tag is stored, so two longer tags with the same beginning share an
// entry.
static elog_tag_lvl_filter_t *tag_lvl_find(const char *tag)
{
    for (elog_tag_lvl_filter_t &e : elog.tag_lvl) {
        if (e.tag_use_flag && std::strncmp(e.tag, tag, ELOG_FILTER_TAG_MAX_LEN) == 0) {
            return &e;
        }
    }
    return nullptr;
}

static elog_tag_lvl_filter_t *tag_lvl_free_entry(void)
{
    for (elog_tag_lvl_filter_t &e : elog.tag_lvl) {
        if (!e.tag_use_flag) {
            return &e;
        }
    }
    return nullptr;
}

void elog_set_filter_tag_lvl(const char *tag, uint8_t level)
{
    ELOG_ASSERT(level <= ELOG_LVL_VERBOSE);
    ELOG_ASSERT(tag != ((void *)0));
    if (!elog.init_ok) {
        return;
    }
    elog_port_lock();
    elog_tag_lvl_filter_t *e = tag_lvl_find(tag);
    if (e != nullptr) {
        // VERBOSE lets everything through, which is the same as having no entry, so the entry is
        // zeroed and becomes free again.
        if (level == ELOG_LVL_VERBOSE) {
            std::memset(e, 0, sizeof(*e));
        } else {
            e->level = level;
        }
    } else if (level != ELOG_LVL_VERBOSE && (e = tag_lvl_free_entry()) != nullptr) {
        // Reached only for a real limit with a free entry at hand; when the table is full the
        // request is dropped without a message.
        copy_bounded(e->tag, tag, ELOG_FILTER_TAG_MAX_LEN);
        e->level = level;
        e->tag_use_flag = true;
    }
    elog_port_unlock();
}

// Takes the port lock itself, so it must not be called between elog_output_lock and
// elog_output_unlock, where the lock may already be held.
uint8_t elog_get_filter_tag_lvl(const char *tag)
{
    ELOG_ASSERT(tag != ((void *)0), ELOG_LVL_VERBOSE);
    if (!elog.init_ok) {
        return ELOG_LVL_VERBOSE;
    }
    elog_port_lock();
    const elog_tag_lvl_filter_t *e = tag_lvl_find(tag);
    // A tag without an entry has no limit of its own. The level is copied out before the unlock,
    // as the entry may change afterwards.
    uint8_t level = e != nullptr ? e->level : (uint8_t)ELOG_LVL_VERBOSE;
    elog_port_unlock();
    return level;
}

bool get_fmt_enabled(uint8_t level, size_t set)
{
    ELOG_ASSERT(level <= ELOG_LVL_VERBOSE, false);
    // One matching bit is enough, so a caller can pass several flags joined by | to ask whether
    // any of them is on.
    return (elog.enabled_fmt_set[level] & set) != 0;
}

// Appends a text at the line position `len` of the line buffer; returns the new length.
static size_t line_put(size_t len, const char *text)
{
    return len + elog_strcpy(len, log_buf + len, text);
}

// The tag, filled with blanks to the tag column, then one blank.
static size_t line_put_tag(size_t len, const char *tag)
{
    len = line_put(len, tag);
    size_t tag_len = std::strlen(tag);
    // A tag longer than the column gets no filling, just the single blank, and pushes the rest of
    // the line to the right.
    if (tag_len <= ELOG_TAG_COLUMN) {
        char filler[ELOG_TAG_COLUMN + 1];
        std::memset(filler, ' ', ELOG_TAG_COLUMN - tag_len);
        filler[ELOG_TAG_COLUMN - tag_len] = '\0';
        len = line_put(len, filler);
    }
    return line_put(len, " ");
}

// "[time process thread] " with the pieces the level's flag set chooses.
static size_t line_put_info(size_t len, uint8_t level)
{
    if (!get_fmt_enabled(level, ELOG_FMT_TIME | ELOG_FMT_P_INFO | ELOG_FMT_T_INFO)) {
        return len;
    }
    len = line_put(len, "[");
    if (get_fmt_enabled(level, ELOG_FMT_TIME)) {
        len = line_put(len, elog_port_get_time());
        // The blank is added only if another piece follows, so time and thread without process
        // read "[time thread] ".
        if (get_fmt_enabled(level, ELOG_FMT_P_INFO | ELOG_FMT_T_INFO)) {
            len = line_put(len, " ");
        }
    }
    if (get_fmt_enabled(level, ELOG_FMT_P_INFO)) {
        len = line_put(len, elog_port_get_p_info());
        if (get_fmt_enabled(level, ELOG_FMT_T_INFO)) {
            len = line_put(len, " ");
        }
    }
    if (get_fmt_enabled(level, ELOG_FMT_T_INFO)) {
        len = line_put(len, elog_port_get_t_info());
    }
    return line_put(len, "] ");
}

// "(file func:line)" with the pieces the level's flag set chooses; the line shows at most four digits.
static size_t line_put_source(size_t len, uint8_t level, const char *file, const char *func, long line)
{
    if (!get_fmt_enabled(level, ELOG_FMT_DIR | ELOG_FMT_FUNC | ELOG_FMT_LINE)) {
        return len;
    }
    len = line_put(len, "(");
    if (get_fmt_enabled(level, ELOG_FMT_DIR)) {
        len = line_put(len, file);
        // The separator depends on what follows: a blank before the function, a colon directly
        // before the line number.
        if (get_fmt_enabled(level, ELOG_FMT_FUNC)) {
            len = line_put(len, " ");
        } else if (get_fmt_enabled(level, ELOG_FMT_LINE)) {
            len = line_put(len, ":");
        }
    }
    if (get_fmt_enabled(level, ELOG_FMT_FUNC)) {
        len = line_put(len, func);
        if (get_fmt_enabled(level, ELOG_FMT_LINE)) {
            len = line_put(len, ":");
        }
    }
    if (get_fmt_enabled(level, ELOG_FMT_LINE)) {
        char line_num[ELOG_LINE_NUM_FIELD];
        std::snprintf(line_num, sizeof(line_num), "%ld", line);
        len = line_put(len, line_num);
    }
    return line_put(len, ")");
}

// Whether the level, the tag's own level and the filter tag let the line through.
static bool line_passes_filters(uint8_t level, const char *tag)
{
    // Levels grow from assert to verbose, so a larger number is a less important line. The general
    // limit comes first and spares the table search, which takes the lock.
    if (level > elog.filter_level) {
        return false;
    }
    return level <= elog_get_filter_tag_lvl(tag);
}

void elog_output(uint8_t level, const char *tag, const char *file, const char *func, const long line,
                 const char *format, ...)
{
    ELOG_ASSERT(level <= ELOG_LVL_VERBOSE);
    if (!elog.output_enabled) {
        return;
    }
    tag = tag != nullptr ? tag : "";
    file = file != nullptr ? file : "";
    func = func != nullptr ? func : "";
    format = format != nullptr ? format : "";
    // Done before elog_output_lock, because the tag's level is looked up under the same port lock.
    if (!line_passes_filters(level, tag)) {
        return;
    }
    elog_output_lock();
    // A part of the tag is enough: the filter "wid" lets "wid_com" through. It is tested here
    // because the filter text may change outside the lock.
    if (std::strstr(tag, elog.filter_tag) == nullptr) {
        elog_output_unlock();
        return;
    }
    // Read once, so that the colour start and end agree even if colouring is switched while the
    // line is built.
    const bool color = elog.text_color_enabled;
    size_t len = 0;
    if (color) {
        len = line_put(len, ELOG_COLOR_START);
        // Completes the escape sequence, for example ESC[31;22m for an error.
        len = line_put(len, color_output_info[level]);
    }
    if (get_fmt_enabled(level, ELOG_FMT_LVL)) {
        len = line_put(len, level_output_info[level]);
    }
    if (get_fmt_enabled(level, ELOG_FMT_TAG)) {
        len = line_put_tag(len, tag);
    }
    len = line_put_info(len, level);
    len = line_put_source(len, level, file, func, line);

    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the full text would have, not what it wrote; that is how the
    // next test notices a message that was cut.
    int n = std::vsnprintf(log_buf + len, ELOG_LINE_BUF_SIZE - len, format, args);
    va_end(args);
    if (n < 0 || len + (size_t)n > ELOG_LINE_BUF_SIZE) {
        len = ELOG_LINE_BUF_SIZE;
    } else {
        len += (size_t)n;
    }
    // Room for the colour end and the line end, whether colouring is on or not.
    const size_t tail = std::strlen(ELOG_COLOR_END) + std::strlen(ELOG_NEWLINE);
    // The tail takes 6 bytes, 4 for the colour end and 2 for CR LF. A longer text loses its last
    // bytes so that the line end still fits.
    if (len + tail > ELOG_LINE_BUF_SIZE) {
        len = ELOG_LINE_BUF_SIZE - tail;
    }
    // The keyword is looked for in the whole assembled line, colour code and letters included.
    if (elog.filter_keyword[0] != '\0') {
        // Ends the search at this line's text; the colour end or the line end overwrites the NUL
        // afterwards.
        log_buf[len] = '\0';
        if (std::strstr(log_buf, elog.filter_keyword) == nullptr) {
            elog_output_unlock();
            return;
        }
    }
    if (color) {
        len = line_put(len, ELOG_COLOR_END);
    }
    len = line_put(len, ELOG_NEWLINE);
    elog_port_output(log_buf, len);
    elog_output_unlock();
}

// Outputs the text as it is: no level or tag filter, no layout and no added line end. It uses the
// shared buffer, hence the lock.
void elog_raw(const char *format, ...)
{
    if (!elog.output_enabled || format == nullptr) {
        return;
    }
    elog_output_lock();
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(log_buf, ELOG_LINE_BUF_SIZE, format, args);
    va_end(args);
    // A cut text ends one byte short of the buffer: the terminator is not output.
    size_t len = n < 0 ? 0 : (size_t)n;
    if (len >= ELOG_LINE_BUF_SIZE) {
        len = ELOG_LINE_BUF_SIZE - 1;
    }
    elog_port_output(log_buf, len);
    elog_output_unlock();
}

// Appends `n` bytes of `text` at `len`, stopping where the dump line must leave room for its line end.
static size_t hex_put(size_t len, const char *text, size_t n)
{
    // Also keeps the subtraction below from wrapping round, as both values are unsigned.
    if (len >= ELOG_HEX_LINE_MAX) {
        return len;
    }
    if (n > ELOG_HEX_LINE_MAX - len) {
        n = ELOG_HEX_LINE_MAX - len;
    }
    std::memcpy(log_buf + len, text, n);
    return len + n;
}

static size_t hex_line(const char *name, uint8_t width, const uint8_t *data, uint32_t offset, uint16_t size)
{
    // Large enough for the longest text hex_put accepts, so a heading that snprintf had to cut is
    // never read past its end, although n then exceeds what was written.
    char piece[ELOG_HEX_LINE_MAX + 1];
    // The range covers the full width even in a short last row: width 16 at offset 16 prints
    // 0010-001F.
    int n = std::snprintf(piece, sizeof(piece), "D/HEX %s: %04X-%04X: ", name, (unsigned)offset,
                          (unsigned)(offset + width - 1));
    size_t len = hex_put(0, piece, n < 0 ? 0 : (size_t)n);
    for (uint32_t j = 0; j < width; j++) {
        if (offset + j < size) {
            std::snprintf(piece, sizeof(piece), "%02X ", data[offset + j]);
            len = hex_put(len, piece, 3);
        } else {
            // Three blanks stand for a missing byte, so the text column of a short last row stays
            // aligned.
            len = hex_put(len, "   ", 3);
        }
        if ((j + 1) % 8 == 0) {
            len = hex_put(len, " ", 1);
        }
    }
    len = hex_put(len, "  ", 2);
    for (uint32_t j = 0; j < width && offset + j < size; j++) {
        const uint8_t c = data[offset + j];
        // Printable ASCII is shown as it is, anything else as a point: 0x41 gives A, 0x0A gives a
        // point.
        const char shown = (c >= 32 && c <= 126) ? (char)c : '.';
        len = hex_put(len, &shown, 1);
    }
    std::memcpy(log_buf + len, ELOG_NEWLINE, 2);
    return len + 2;
}

void elog_hexdump(const char *name, uint8_t width, const void *buf, uint16_t size)
{
    ELOG_ASSERT(name != nullptr);
    ELOG_ASSERT(buf != nullptr || size == 0);
    // Dumps count as debug output. A width of 0 is turned away because the offset below would
    // never advance.
    if (!elog.output_enabled || elog.filter_level < ELOG_LVL_DEBUG || width == 0) {
        return;
    }
    // Held for the whole dump, so its rows stay together.
    elog_output_lock();
    if (std::strstr(name, elog.filter_tag) != nullptr) {
        const uint8_t *data = static_cast<const uint8_t *>(buf);
        // The offset is wider than size on purpose: in 16 bits, 65520 + 16 would wrap to 0 and the
        // loop could run forever.
        for (uint32_t offset = 0; offset < size; offset += width) {
            // hex_line fills log_buf while the arguments are evaluated, so the row is ready when
            // the port is called.
            elog_port_output(log_buf, hex_line(name, width, data, offset, size));
        }
    }
    elog_output_unlock();
}

// Recognises the level by the line's colour code, so it works on coloured lines only; a line
// without one gives -1. "ESC[31;22m" matches index 1, the error level.
int8_t elog_find_lvl(const char *log)
{
    ELOG_ASSERT(log, -1);
    ELOG_ASSERT(elog.enabled_fmt_set[ELOG_LVL_ASSERT] & ELOG_FMT_LVL, -1);
    ELOG_ASSERT(elog.enabled_fmt_set[ELOG_LVL_ERROR] & ELOG_FMT_LVL, -1);
    ELOG_ASSERT(elog.enabled_fmt_set[ELOG_LVL_WARN] & ELOG_FMT_LVL, -1);
    ELOG_ASSERT(elog.enabled_fmt_set[ELOG_LVL_INFO] & ELOG_FMT_LVL, -1);
    ELOG_ASSERT(elog.enabled_fmt_set[ELOG_LVL_DEBUG] & ELOG_FMT_LVL, -1);
    ELOG_ASSERT(elog.enabled_fmt_set[ELOG_LVL_VERBOSE] & ELOG_FMT_LVL, -1);
    const size_t start = std::strlen(ELOG_COLOR_START);
    if (std::strncmp(log, ELOG_COLOR_START, start) != 0) {
        return -1;
    }
    for (int8_t level = 0; level < ELOG_LVL_TOTAL_NUM; level++) {
        const char *code = color_output_info[level];
        if (std::strncmp(log + start, code, std::strlen(code)) == 0) {
            return level;
        }
    }
    return -1;
}

// Returns a pointer into log, not a copy, and the tag is not terminated: its length goes to
// tag_len, which is left alone when null is returned.
const char *elog_find_tag(const char *log, uint8_t lvl, size_t *tag_len)
{
    ELOG_ASSERT(log, nullptr);
    ELOG_ASSERT(tag_len, nullptr);
    ELOG_ASSERT(lvl < ELOG_LVL_TOTAL_NUM, nullptr);
    ELOG_ASSERT(elog.enabled_fmt_set[lvl] & ELOG_FMT_TAG, nullptr);
    // The tag follows the colour start, the colour and the level letters: 2 + 6 + 2 = 10 bytes.
    // The line must therefore be coloured and of level lvl.
    const size_t skip =
        std::strlen(ELOG_COLOR_START) + std::strlen(color_output_info[lvl]) + std::strlen(level_output_info[lvl]);
    if (std::strlen(log) < skip) {
        return nullptr;
    }
    const char *tag = log + skip;
    for (size_t i = 0; i < ELOG_FILTER_TAG_MAX_LEN && tag[i] != '\0'; i++) {
        // line_put_tag puts at least one blank behind the tag, so the first blank marks its end.
        if (tag[i] == ' ') {
            *tag_len = i;
            return tag;
        }
    }
    return nullptr;
}

void elog_set_assert_hook(elog_assert_hook_t hook)
{
    s_assert_hook.store(hook);
}

void elog_set_halt_hook(elog_halt_hook_t hook)
{
    s_halt_hook.store(hook);
}

void elog_halt(void)
{
    // Loaded once, so the hook that was tested is also the one called, even if another thread
    // replaces it. A hook that returns lets the program go on.
    elog_halt_hook_t hook = s_halt_hook.load();
    if (hook == nullptr) {
        std::abort();
    }
    hook();
}

void elog_assert_failed(const char *expr, const char *file, const char *func, long line)
{
    elog_assert_hook_t hook = s_assert_hook.load();
    // A hook replaces the default handling completely: nothing is logged or halted here, and
    // control returns to the place of the assertion.
    if (hook != nullptr) {
        hook(expr, func, (size_t)line);
        return;
    }
    // Logged before the halt, because without a halt hook the program aborts there. Like other
    // lines, it appears only if output is on and the filters let it through.
    elog_output(ELOG_LVL_ASSERT, "elog", file, func, line, "(%s) has assert failed at %s:%ld.", expr, func, line);
    elog_halt();
}
