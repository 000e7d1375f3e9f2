// The command table, the lookup and invoke hooks and the command-event queue.
#define LOG_TAG "hmi_api"

#include "hmi/core/hmi_api.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include "board/board_dev.h"
#include "board/pc/applications/board_param.h"
#include "board/pc/board.h"
#include "hmi/c_parser/parser_util.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_screen_sleep.h"
#include "hmi/core/hmi_sys_var.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_uart.h"
#include "hmi/core/hmi_var_find.h"
#include "hmi/port/hmi_audio.h"
#include "hmi/port/hmi_beep.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_os.h"
#include "hmi/wid/hmi_wid/wid_chart.h"
#include "hmi/wid/wid_com/wid_com_load.h"
#include "log/elog.h"

// Room of a formatted reply.
#define HMI_API_REPLY_MAX 64
// "prints": the reply's buffer, its head and its tail.
#define HMI_API_PRINTS_MAX 1024u
// Head and tail are string literals so that `sizeof` minus one gives their lengths at compile
// time; changing either one adjusts the room left for the text.
#define HMI_API_PRINTS_HEAD "-prints:"
#define HMI_API_PRINTS_TAIL ";\r\n"
// Chart commands: channels 0..3, at most 1024 bytes of a data transfer.
#define HMI_API_WID_CHART 8
#define HMI_API_CHART_CH_MAX 3
#define HMI_API_CHART_DTU_MAX 1024
// "covx" converts at most 49 characters of text to a number.
#define HMI_API_COVX_NUM_MAX 49u
// Types whose click checks or unchecks: lock button, check box, switch.
#define HMI_API_WID_LOCK_BTN 2
#define HMI_API_WID_CHECK_BOX 3
#define HMI_API_WID_SWITCH 4

// The table below needs the handlers' addresses before their bodies appear. The "page" and "click"
// handlers are missing here because the header declares them: their addresses also serve as event
// kinds.
static void _hmi_api_get(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_prints(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_play(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_move(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_vis(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_cadd(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_covx(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_randset(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_reset(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_ack(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_update(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_rtcs(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_beep(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_version(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_cclear(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_caddt(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_printh(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_get_code(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_set_model(c_parser_val_t args[C_PARSER_ARGS]);
static void _hmi_api_get_sdsize(c_parser_val_t args[C_PARSER_ARGS]);

#define NUM HMI_API_ARG_NUM
#define NUM_STR (HMI_API_ARG_NUM | HMI_API_ARG_STR)
#define NUM_WID (HMI_API_ARG_NUM | HMI_API_ARG_WID)

// A row's position is the number that the lookup hands to the invoke hook. Masks not listed are
// zero, which marks the end of the parameters. The array size is fixed by HMI_API_CMD_NUM, so that
// constant must match the rows: a spare row would have a null name, and the lookup passes every
// name to `strcmp`.
static constexpr hmi_api_cmd_t s_api_tab[HMI_API_CMD_NUM] = {
    {"page", hmi_api_page, {HMI_API_ARG_NUM | HMI_API_ARG_PAGE}},
    {"get", _hmi_api_get, {NUM_STR}},
    {"prints", _hmi_api_prints, {HMI_API_ARG_STR, HMI_API_ARG_ANY}},
    {"play", _hmi_api_play, {NUM_STR, NUM}},
    {"move", _hmi_api_move, {NUM_WID, NUM, NUM, NUM, NUM, NUM, NUM}},
    {"click", hmi_api_click, {NUM_WID, NUM}},
    {"vis", _hmi_api_vis, {NUM_WID, NUM}},
    {"cadd", _hmi_api_cadd, {NUM_WID, NUM, NUM}},
    {"covx", _hmi_api_covx, {NUM_STR, NUM_STR, NUM, NUM}},
    {"randset", _hmi_api_randset, {NUM, NUM}},
    {"reset", _hmi_api_reset, {}},
    {"ack", _hmi_api_ack, {}},
    {"update", _hmi_api_update, {NUM}},
    {"rtcs", _hmi_api_rtcs, {NUM, NUM, NUM, NUM, NUM, NUM}},
    {"beep", _hmi_api_beep, {NUM, NUM}},
    {"version", _hmi_api_version, {}},
    {"cclear", _hmi_api_cclear, {NUM_WID, NUM}},
    {"caddt", _hmi_api_caddt, {NUM_WID, NUM, NUM}},
    {"printh", _hmi_api_printh, {HMI_API_ARG_NUM | HMI_API_ARG_STR | HMI_API_ARG_BYTES}},
    {"get_code", _hmi_api_get_code, {}},
    {"set_model", _hmi_api_set_model, {NUM}},
    {"get_sdsize", _hmi_api_get_sdsize, {}},
};

#undef NUM
#undef NUM_STR
#undef NUM_WID

// A null queue means that events are neither accepted nor drained; both sides test for it, so a
// run that ends after the tear-down does no harm here.
static struct {
    hmi_os_queue_t queue;
} s_api;

// Turns a value type into the single mask bit that a row can allow. All the numeric types share
// one bit, so a row cannot ask for a particular width or sign; the handlers check ranges instead.
static u8 _hmi_api_type_bit(u8 type)
{
    if (type <= C_PARSER_TYPE_U32) {
        return HMI_API_ARG_NUM;
    }
    switch (type) {
        case C_PARSER_TYPE_STR:
            return HMI_API_ARG_STR;
        case C_PARSER_TYPE_WID:
            return HMI_API_ARG_WID;
        case C_PARSER_TYPE_PAGE:
            return HMI_API_ARG_PAGE;
        case C_PARSER_TYPE_BYTES:
            return HMI_API_ARG_BYTES;
        // A type without a bit matches no ordinary mask, so it ends in the argument type error.
        default:
            return 0;
    }
}

// The arguments against the row's masks, parameter by parameter; the first rule that applies decides.
static void _hmi_api_args_check(const hmi_api_cmd_t *cmd, const c_parser_val_t args[C_PARSER_ARGS], u8 count)
{
    for (u8 j = 0; j < C_PARSER_ARGS; j++) {
        const u8 mask = cmd->mask[j];
        // Either condition ends the whole check, not just this parameter: an argument of type ANY
        // leaves the remaining masks unexamined, and an ANY mask accepts everything from here on,
        // as "prints" needs after its format.
        if (args[j].type == C_PARSER_TYPE_ANY || mask == HMI_API_ARG_ANY) {
            return;
        }
        if (mask == 0) {
            // The row has no more parameters, so exactly j arguments must have been given. For
            // "ack" with one number, j is 0 and count is 1, which raises the count error.
            if (count != j) {
                c_parser_err(C_PARSER_ERR_ARG_COUNT, "%s", cmd->name);
            }
            return;
        }
        // One shared bit is enough. A text as the second argument of "vis" gives 0x02 & 0x04 = 0
        // and raises the type error, while a number gives 0x02 and passes.
        if ((mask & _hmi_api_type_bit(args[j].type)) == 0) {
            c_parser_err(C_PARSER_ERR_ARG_TYPE, "%s", cmd->name);
        }
    }
}

// Searches the rows in order with a case-sensitive comparison and checks the arguments before it
// reports the row, so a handler is not reached with a type its masks refuse. An unknown name ends
// the run through `c_parser_err`, which is why no return follows the loop.
static i32 _hmi_api_lookup(const char *name, c_parser_val_t args[C_PARSER_ARGS], u8 count, u8 *row)
{
    for (u8 i = 0; i < std::size(s_api_tab); i++) {
        if (strcmp(s_api_tab[i].name, name) == 0) {
            _hmi_api_args_check(&s_api_tab[i], args, count);
            *row = i;
            return 0;
        }
    }
    c_parser_err(C_PARSER_ERR_NAME, "%s", name);
}

// Calls the handler of the row that the lookup stored. The result is 0 in every case, since
// handlers report trouble through warnings or errors and not through a return value.
static i32 _hmi_api_invoke(c_parser_val_t args[C_PARSER_ARGS], u8 row)
{
    if (row < std::size(s_api_tab)) {
        s_api_tab[row].handler(args);
    }
    return 0;
}

// The widget type of an object on the finder's page or on the shown sleep page; 255 when neither.
static u8 _hmi_api_obj_type(const lv_obj_t *obj)
{
    // The finder answers 255 for an object it does not know; only then is the sleep page asked.
    const u8 type = hmi_var_find_wid_type(obj);
    return type != 255 ? type : hmi_screen_sleep_wid_type(obj);
}

// A queued click: checkable types take the state and report a value change; the others get the event,
// a click followed by its release unless the click's code deleted the object. An object no longer valid
// or without its record is skipped.
static void _hmi_api_click_run(lv_obj_t *obj, lv_event_code_t code)
{
    if (!lv_obj_is_valid(obj) || lv_obj_get_user_data(obj) == nullptr) {
        return;
    }
    const u8 type = _hmi_api_obj_type(obj);
    if (type == HMI_API_WID_LOCK_BTN || type == HMI_API_WID_CHECK_BOX || type == HMI_API_WID_SWITCH) {
        // For checkable types the mode picks the state and does not toggle it: a press (mode 1)
        // checks and a click (mode 0) unchecks, whatever the state was before.
        if (code == LV_EVENT_PRESSED) {
            lv_obj_add_state(obj, LV_STATE_CHECKED);
        } else {
            lv_obj_clear_state(obj, LV_STATE_CHECKED);
        }
        lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
        return;
    }
    // LVGL returns something other than LV_RES_OK when the object was deleted during the event, so
    // the result must be tested before the object is used again. A press gets no release.
    if (lv_event_send(obj, code, nullptr) == LV_RES_OK && code == LV_EVENT_CLICKED) {
        lv_event_send(obj, LV_EVENT_RELEASED, nullptr);
    }
}

// After every run: carry out the events queued so far. They are taken out first, so that the runs they
// start (whose own drains take what those queue) never see the rest of this batch.
static void _hmi_api_evt_handle(i32 result)
{
    (void)result;
    if (s_api.queue == nullptr) {
        return;
    }
    // The batch has as many entries as the queue, so one drain can empty a full queue. The receive
    // wait is 0, which ends the loop at once when nothing is left.
    hmi_api_evt_t batch[HMI_API_EVT_NUM];
    u32 n = 0;
    while (n < HMI_API_EVT_NUM && hmi_os_queue_recv(s_api.queue, &batch[n], 0) == 0) {
        n++;
    }
    for (u32 i = 0; i < n; i++) {
        const hmi_api_evt_t *evt = &batch[i];
        // The handler's address tells the kinds apart, and with it how to read the data words: a
        // page id in the first word, or an object and an event code in the first two.
        if (evt->handler == hmi_api_page) {
            hmi_page_request((u16)evt->data[0]);
        } else if (evt->handler == hmi_api_click) {
            // The object travelled as a bare pointer, and an earlier event of this batch may have
            // deleted it, so the callee tests it before use.
            _hmi_api_click_run((lv_obj_t *)evt->data[0], (lv_event_code_t)evt->data[1]);
        }
    }
}

static const c_parser_api_t s_api_hooks = {_hmi_api_lookup, _hmi_api_invoke};

i32 hmi_api_init(void)
{
    // Makes a repeated init start clean: the old queue is deleted together with the events still
    // in it, and its handle is not overwritten while the queue exists.
    hmi_api_deinit();
    c_parser_api_register(&s_api_hooks);
    c_parser_set_run_end_cb(_hmi_api_evt_handle);
    s_api.queue = hmi_os_queue_create(HMI_API_EVT_NUM, sizeof(hmi_api_evt_t));
    return s_api.queue != nullptr ? 0 : -1;
}

void hmi_api_deinit(void)
{
    if (s_api.queue != nullptr) {
        hmi_os_queue_delete(s_api.queue);
        s_api.queue = nullptr;
    }
}

i32 hmi_api_evt_put(const hmi_api_evt_t *evt)
{
    if (s_api.queue == nullptr || evt == nullptr) {
        return -1;
    }
    // The wait is 0 because the queue is emptied at the end of a run; a handler waiting for room
    // in the middle of its own run would hold up the very drain it waits for.
    return hmi_os_queue_send(s_api.queue, evt, 0) == 0 ? 0 : -1;
}

// The library's version, 0.3.0.2.
static int _hmi_api_ver_major(void)
{
    return 0;
}
static int _hmi_api_ver_minor(void)
{
    return 3;
}
static int _hmi_api_ver_patch(void)
{
    return 0;
}
static int _hmi_api_ver_build(void)
{
    return 2;
}

// Relies on the numeric types having the lowest codes, with C_PARSER_TYPE_U32 as the last of them.
// A new numeric type must keep that order, here and in `_hmi_api_type_bit`.
static bool _hmi_api_is_num(const c_parser_val_t *v)
{
    return v->type <= C_PARSER_TYPE_U32;
}

// Both ends are included. The handlers call it before they narrow a value, so the later casts to
// u8 or u16 lose nothing.
static bool _hmi_api_in(i32 v, i32 lo, i32 hi)
{
    return v >= lo && v <= hi;
}

// Queue a formatted reply of at most HMI_API_REPLY_MAX bytes.
__attribute__((format(printf, 1, 2))) static void _hmi_api_reply(const char *fmt, ...)
{
    char buf[HMI_API_REPLY_MAX];
    va_list ap;
    va_start(ap, fmt);
    const int n = vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    if (n > 0) {
        // `vsnprintf` returns the length the full text would have had, which can exceed the
        // buffer. A result of 70 is cut to the 63 characters really stored, and the terminating
        // zero is not sent.
        hmi_uart_send(buf, (u32)(n < (int)sizeof(buf) ? n : (int)sizeof(buf) - 1));
    }
}

static void _hmi_api_send_str(const char *text)
{
    hmi_uart_send(text, (u32)strlen(text));
}

// Resolves by value type: a number is looked up, a reference already carries its object. Callers
// must test for null before they touch the result.
lv_obj_t *hmi_api_arg_wid(const c_parser_val_t *arg)
{
    if (_hmi_api_is_num(arg)) {
        return hmi_var_find_wid_by_id((u16)arg->val);
    }
    if (arg->type == C_PARSER_TYPE_WID || arg->type == C_PARSER_TYPE_PAGE) {
        return static_cast<lv_obj_t *>(arg->ptr);
    }
    return nullptr;
}

// A chart widget of the finder's page, or null.
static lv_obj_t *_hmi_api_arg_chart(const c_parser_val_t *arg)
{
    lv_obj_t *obj = hmi_api_arg_wid(arg);
    return obj != nullptr && hmi_var_find_wid_type(obj) == HMI_API_WID_CHART ? obj : nullptr;
}

// Bad ids warn and the run goes on; a good one is queued and ends the run.
void hmi_api_page(c_parser_val_t args[C_PARSER_ARGS])
{
    const hmi_file_sec_t *sec = hmi_file_get_sec(HMI_FILE_SEC_PAGE);
    // The page count is taken from the low 16 bits of the section's number field. Without the
    // section the count is 0, so every id is refused.
    const u32 count = sec != nullptr ? (sec->num & 0xFFFFu) : 0;
    const i32 id = args[0].val;
    // The sign is tested before the cast to unsigned, and the bounds before the sleep page check
    // narrows the id to 16 bits. With 5 pages, ids 0 to 4 get as far as that check.
    if (id < 0 || (u32)id >= count || hmi_screen_sleep_page_check((u16)id) == 0) {
        c_parser_war(HMI_API_WAR_PAGE);
        return;
    }
    hmi_api_evt_t evt{};
    evt.handler = hmi_api_page;
    evt.data[0] = (uintptr_t)id;
    // The event must be queued before the stop below, because `c_parser_err` does not come back.
    // The drain after the run then makes the switch.
    hmi_api_evt_put(&evt);
    c_parser_err(C_PARSER_STOP, "page");
}

static void _hmi_api_get(c_parser_val_t args[C_PARSER_ARGS])
{
    if (_hmi_api_is_num(&args[0])) {
        _hmi_api_reply("-getn:%d;\r\n", (int)args[0].val);
        return;
    }
    if (args[0].type != C_PARSER_TYPE_STR || args[0].str == nullptr) {
        return;
    }
    const u32 len = (u32)strlen(args[0].str);
    // The literal's size includes one terminating zero, so the sum fits exactly. For "abc" the
    // buffer has 3 + 10 = 13 bytes and 12 of them are sent.
    char *buf = static_cast<char *>(hmi_malloc(len + sizeof("-gets:;\r\n")));
    if (buf == nullptr) {
        return;
    }
    const int n = snprintf(buf, len + sizeof("-gets:;\r\n"), "-gets:%s;\r\n", args[0].str);
    hmi_uart_send(buf, (u32)n);
    hmi_free(buf, __FILE__, __LINE__);
}

static void _hmi_api_prints(c_parser_val_t args[C_PARSER_ARGS])
{
    char *buf = static_cast<char *>(hmi_malloc(HMI_API_PRINTS_MAX));
    if (buf == nullptr) {
        c_parser_err(C_PARSER_ERR_MEMORY, nullptr);
    }
    constexpr u32 head = sizeof(HMI_API_PRINTS_HEAD) - 1;
    constexpr u32 tail = sizeof(HMI_API_PRINTS_TAIL) - 1;
    memcpy(buf, HMI_API_PRINTS_HEAD, head);
    parser_fmt_check(args[0].str, &args[1], C_PARSER_ARGS - 1);
    // The text gets 1024 - 8 - 3 = 1013 bytes at most, which keeps room for the tail even when the
    // text is cut. An empty text still gives an 11-byte reply.
    u32 n = head +
            parser_fmt_format(buf + head, HMI_API_PRINTS_MAX - head - tail, args[0].str, &args[1], C_PARSER_ARGS - 1);
    // The tail is copied without a terminating zero, since the send below works by length.
    memcpy(buf + n, HMI_API_PRINTS_TAIL, tail);
    hmi_uart_send(buf, n + tail);
    hmi_free(buf, __FILE__, __LINE__);
}

static void _hmi_api_play(c_parser_val_t args[C_PARSER_ARGS])
{
    const bool by_id = _hmi_api_is_num(&args[0]);
    if (!_hmi_api_in(args[1].val, 0, 1) || (by_id && !_hmi_api_in(args[0].val, 0, 0xFFFF))) {
        c_parser_war(HMI_API_WAR_RANGE);
        return;
    }
    // An id travels as the resource source {0xFF, 0xFF, id lo, id hi}.
    hmi_media_src_t res[4] = {(char)0xFF, (char)0xFF, (char)(args[0].val & 0xFF), (char)((args[0].val >> 8) & 0xFF)};
    // For an id the four bytes built above stand in for a path. Id 300, which is 0x012C, becomes
    // 0xFF, 0xFF, 0x2C, 0x01.
    const hmi_media_src_t *src = by_id ? res : args[0].str;
    // The order matters: an id is looked up in the package and a text is tested for null before
    // playback is tried. Position and loop mode are set only after playback has started.
    if ((by_id && hmi_file_audio_get((i16)args[0].val) == nullptr) || src == nullptr || hmi_audio_play(src) != 0) {
        c_parser_war(HMI_API_WAR_PLAY);
        return;
    }
    hmi_audio_seek(src, 0);
    hmi_audio_set_loop(src, (u8)args[1].val);
}

// The types "move" leaves alone: page, audio, video, timer, variable, sleep screen, keyboards.
static bool _hmi_api_movable(u8 type)
{
    // These are widget type codes as the finder reports them; a new type without a place on the
    // screen has to be added here.
    static constexpr u8 fixed[] = {0, 10, 11, 21, 22, 26, 27, 28, 36};
    for (u8 t : fixed) {
        if (t == type) {
            return false;
        }
    }
    return true;
}

static void _hmi_api_move(c_parser_val_t args[C_PARSER_ARGS])
{
    lv_obj_t *obj = hmi_api_arg_wid(&args[0]);
    if (obj == nullptr || !_hmi_api_movable(hmi_var_find_wid_type(obj))) {
        c_parser_war(HMI_API_WAR_WID);
        return;
    }
    // Arguments 1 to 4 are the start point and the end point, x before y. They are held to 16
    // bits, and nothing moves until all six numbers have passed.
    for (u8 i = 1; i <= 4; i++) {
        if (!_hmi_api_in(args[i].val, INT16_MIN, INT16_MAX)) {
            c_parser_war(HMI_API_WAR_RANGE);
            return;
        }
    }
    // The last argument picks an animation path by index, so its upper limit is one less than the
    // number of paths.
    if (!_hmi_api_in(args[5].val, 0, 0xFFFF) || !_hmi_api_in(args[6].val, 0, WID_COM_LOAD_PATH_NUM - 1)) {
        c_parser_war(HMI_API_WAR_RANGE);
        return;
    }
    const lv_point_t from = {(lv_coord_t)args[1].val, (lv_coord_t)args[2].val};
    const lv_point_t to = {(lv_coord_t)args[3].val, (lv_coord_t)args[4].val};
    const wid_load_t load = {0, (u16)args[5].val, (u8)args[6].val};
    wid_com_load_move(obj, from, to, &load);
}

void hmi_api_click(c_parser_val_t args[C_PARSER_ARGS])
{
    lv_obj_t *obj = hmi_api_arg_wid(&args[0]);
    if (obj == nullptr) {
        c_parser_war(HMI_API_WAR_WID);
        return;
    }
    if (!_hmi_api_in(args[1].val, 0, 1)) {
        c_parser_war(HMI_API_WAR_RANGE);
        return;
    }
    c_parser_err_t run;
    c_parser_get_err(&run);
    // A widget that clicks itself would have its code run again after each run, without end. The
    // current run's record supplies the widget id for the comparison.
    if (args[0].val == (i32)run.wid_id) {
        c_parser_war(HMI_API_WAR_SELF);
        return;
    }
    hmi_api_evt_t evt{};
    evt.handler = hmi_api_click;
    // Only the pointer is queued and the object is not kept alive by it; its validity is tested
    // when the event is carried out.
    evt.data[0] = (uintptr_t)obj;
    evt.data[1] = (uintptr_t)(args[1].val == 1 ? LV_EVENT_PRESSED : LV_EVENT_CLICKED);
    hmi_api_evt_put(&evt);
}

static void _hmi_api_vis(c_parser_val_t args[C_PARSER_ARGS])
{
    lv_obj_t *obj = hmi_api_arg_wid(&args[0]);
    if (obj == nullptr) {
        // The tests form one chain, so a bad command gives a single warning and leaves the flag
        // untouched. A hidden object still exists and can be shown again with 1.
        c_parser_war(HMI_API_WAR_WID);
    } else if (!_hmi_api_in(args[1].val, 0, 1)) {
        c_parser_war(HMI_API_WAR_RANGE);
    } else if (args[1].val == 1) {
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
    } else {
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    }
}

// The chart of a chart command with its channel checked; null after the warning.
static lv_obj_t *_hmi_api_chart_ch(c_parser_val_t args[C_PARSER_ARGS])
{
    lv_obj_t *obj = _hmi_api_arg_chart(&args[0]);
    if (obj == nullptr) {
        c_parser_war(HMI_API_WAR_WID);
        return nullptr;
    }
    if (!_hmi_api_in(args[1].val, 0, HMI_API_CHART_CH_MAX)) {
        c_parser_war(HMI_API_WAR_RANGE);
        return nullptr;
    }
    return obj;
}

static void _hmi_api_cadd(c_parser_val_t args[C_PARSER_ARGS])
{
    lv_obj_t *obj = _hmi_api_chart_ch(args);
    if (obj == nullptr) {
        return;
    }
    // The value is limited to one byte's range, 0 to 255, before it reaches the chart.
    if (!_hmi_api_in(args[2].val, 0, 255)) {
        c_parser_war(HMI_API_WAR_RANGE);
        return;
    }
    wid_chart_add_value(obj, (u8)args[1].val, args[2].val);
}

static void _hmi_api_cclear(c_parser_val_t args[C_PARSER_ARGS])
{
    lv_obj_t *obj = _hmi_api_chart_ch(args);
    if (obj != nullptr) {
        wid_chart_clear(obj, (u8)args[1].val);
    }
}

static void _hmi_api_caddt(c_parser_val_t args[C_PARSER_ARGS])
{
    lv_obj_t *obj = _hmi_api_chart_ch(args);
    if (obj == nullptr) {
        return;
    }
    if (!_hmi_api_in(args[2].val, 0, HMI_API_CHART_DTU_MAX)) {
        c_parser_war(HMI_API_WAR_RANGE);
        return;
    }
    // The receiving chart and channel are chosen before the serial link is told how many bytes to
    // expect, so the data has a destination when it arrives.
    wid_chart_dtu_set(obj, (u8)args[1].val);
    hmi_uart_chart_set((u32)args[2].val);
}

i32 hmi_api_text_to_num(const char *text, u32 n)
{
    char buf[HMI_API_COVX_NUM_MAX + 1];
    n = n == 0 || n > HMI_API_COVX_NUM_MAX ? HMI_API_COVX_NUM_MAX : n;
    // The precision limits how much of the text is read, and the copy is always terminated. A null
    // text becomes an empty one and gives 0.
    snprintf(buf, sizeof(buf), "%.*s", (int)n, text != nullptr ? text : "");
    const long long v = strtoll(buf, nullptr, 10);
    // `strtoll` itself stops at the 64-bit limits, so even 49 digits arrive here as a defined
    // value. "3000000000" becomes 2147483647, and "12ab" gives 12.
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (i32)v;
}

static void _hmi_api_covx(c_parser_val_t args[C_PARSER_ARGS])
{
    const c_parser_val_t *src = &args[0];
    c_parser_val_t *dst = &args[1];
    // Compares the exact value types, before the length is looked at, so this warning takes
    // precedence over the range warning.
    if (src->type == dst->type) {
        c_parser_war(HMI_API_WAR_COVX);
        return;
    }
    if (!_hmi_api_in(args[2].val, 0, 0xFFFF)) {
        c_parser_war(HMI_API_WAR_RANGE);
        return;
    }
    const u32 len = (u32)args[2].val;
    if (_hmi_api_is_num(src) && dst->type == C_PARSER_TYPE_STR && dst->str != nullptr && dst->len != 0) {
        // A length of 0, or one not below the destination's size, means the full size. The
        // terminating zero counts too: 12345 with length 3 stores "12".
        const u32 n = len != 0 && len < dst->len ? len : dst->len;
        snprintf(dst->str, n, "%d", (int)src->val);
        c_parser_write_back(dst, 0);
    } else if (src->type == C_PARSER_TYPE_STR && _hmi_api_is_num(dst)) {
        c_parser_write_back(dst, hmi_api_text_to_num(src->str, len));
    }
}

static void _hmi_api_randset(c_parser_val_t args[C_PARSER_ARGS])
{
    // Sets the limits and then reseeds the C generator from the system tick, so the sequence
    // depends on when the command runs.
    hmi_sys_var_rand_range(args[0].val, args[1].val);
    srand(hmi_os_get_tick());
}

static void _hmi_api_reset(c_parser_val_t args[C_PARSER_ARGS])
{
    (void)args;
    board_reset();
}

static void _hmi_api_ack(c_parser_val_t args[C_PARSER_ARGS])
{
    (void)args;
    static constexpr char ack[] = "-ack;\r\n";
    // Goes past the transmit queue, so replies still waiting there do not delay it. The size less
    // one drops the terminating zero and leaves 7 bytes.
    hmi_uart_send_direct(ack, sizeof(ack) - 1);
}

static void _hmi_api_update(c_parser_val_t args[C_PARSER_ARGS])
{
    static constexpr char ok[] = "-update:ok;\r\n";
    // The answer is sent before the link is given the argument, so the sender has its confirmation
    // ahead of whatever that call changes.
    hmi_uart_send_direct(ok, sizeof(ok) - 1);
    hmi_uart_update_set((u32)args[0].val);
}

// 0 Sunday .. 6 Saturday; January and February count as months 13 and 14 of the year before.
static int _hmi_api_weekday(int y, int m, int d)
{
    if (m < 3) {
        m += 12;
        y--;
    }
    // The sum modulo 7 gives 0 for Monday; adding 1 and turning 7 into 0 makes Sunday 0. For 1
    // January 2024 the month is 13 and the year 2023: 1 + 26 + 8 + 2023 + 505 - 20 + 5 = 2548,
    // which leaves 0, so the result is 1, Monday.
    const int w = (d + 2 * m + 3 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7 + 1;
    return w == 7 ? 0 : w;
}

static void _hmi_api_rtcs(c_parser_val_t args[C_PARSER_ARGS])
{
    // The limits follow the argument order: year, month, day, hour, minute, second. The first
    // value outside its pair stops the command before the clock is touched.
    static constexpr i32 lo[] = {2000, 1, 1, 0, 0, 0};
    static constexpr i32 hi[] = {2099, 12, 31, 23, 59, 59};
    for (u8 i = 0; i < std::size(lo); i++) {
        if (!_hmi_api_in(args[i].val, lo[i], hi[i])) {
            c_parser_war(HMI_API_WAR_RANGE);
            return;
        }
    }
    struct tm t {};
    t.tm_sec = args[5].val;
    t.tm_min = args[4].val;
    t.tm_hour = args[3].val;
    t.tm_mday = args[2].val;
    // `struct tm` counts months from 0 and years from 1900, so March 2024 is stored as 2 and 124.
    // The weekday is worked out from the unconverted arguments.
    t.tm_mon = args[1].val - 1;
    t.tm_year = args[0].val - 1900;
    t.tm_wday = _hmi_api_weekday(args[0].val, args[1].val, args[2].val);
    drv_rtc_t *rtc = board_dev_get()->rtc;
    // A board without a clock, or with one that cannot be set, ignores the command without a
    // warning.
    if (rtc != nullptr && rtc->ops != nullptr && rtc->ops->set != nullptr) {
        rtc->ops->set(rtc, &t);
    }
}

static void _hmi_api_beep(c_parser_val_t args[C_PARSER_ARGS])
{
    if (!_hmi_api_in(args[0].val, 0, 0xFFFF) || !_hmi_api_in(args[1].val, 0, 0xFFFF)) {
        c_parser_war(HMI_API_WAR_RANGE);
        return;
    }
    hmi_beep((u32)args[0].val, (u32)args[1].val);
}

static void _hmi_api_version(c_parser_val_t args[C_PARSER_ARGS])
{
    (void)args;
    _hmi_api_reply("-version:V%d.%d.%d.%d;\r\n", _hmi_api_ver_major(), _hmi_api_ver_minor(), _hmi_api_ver_patch(),
                   _hmi_api_ver_build());
}

static void _hmi_api_printh(c_parser_val_t args[C_PARSER_ARGS])
{
    const c_parser_val_t *a = &args[0];
    if (a->type == C_PARSER_TYPE_BYTES) {
        // A byte list is sent with its own length, so zero bytes inside it go out as well.
        hmi_uart_send(a->str, a->len);
    } else if (_hmi_api_is_num(a)) {
        // A number goes out as four bytes, lowest first, whatever its type: 258 is sent as 02 01
        // 00 00.
        const u8 le[4] = {(u8)a->val, (u8)(a->val >> 8), (u8)(a->val >> 16), (u8)(a->val >> 24)};
        hmi_uart_send(le, sizeof(le));
    } else if (a->type == C_PARSER_TYPE_STR && a->str != nullptr) {
        _hmi_api_send_str(a->str);
    }
}

static void _hmi_api_get_code(c_parser_val_t args[C_PARSER_ARGS])
{
    (void)args;
    _hmi_api_reply("-get_code:%d;\r\n", (int)hmi_system_config_get_code());
}

static void _hmi_api_set_model(c_parser_val_t args[C_PARSER_ARGS])
{
    // Both outcomes are answered on the link, so the sender learns of a refusal from the reply and
    // the script gets no warning.
    _hmi_api_send_str(board_param_set_model(args[0].val) == 0 ? "-set_model: OK;\r\n" : "-set_model: ERROR;\r\n");
}

static void _hmi_api_get_sdsize(c_parser_val_t args[C_PARSER_ARGS])
{
    (void)args;
}
