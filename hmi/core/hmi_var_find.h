/**
 * @file hmi_var_find.h
 * The variable finder for widgets and pages, registered with the interpreter as finder 1: resolves a
 * widget, a page or a widget attribute by name (or an attribute of the widget with an id) on the context
 * page or among the global widgets of other pages, and stores assigned values within their ranges. Also
 * the widget lookups by id and by object for the commands and the widget code.
 *
 * The context page is the current page; while the sleep page's widgets run code, or a command line
 * arrives while the screen sleeps, it is the sleep page. Everything runs under the global HMI lock (the
 * compile check excepted, which runs alone).
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/core/hmi_page_dis.h"

/** The finder's id with the interpreter. */
#define HMI_VAR_FIND_ID 1

/** Take the widget-type table, use the current page and register finder 1. The registration's result:
 * a second registration is refused and the first stays in force. */
i32 hmi_var_find_init(void);
/** The object of the first widget of the context page whose base id is id; null when none. */
lv_obj_t *hmi_var_find_wid_by_id(u16 id);
/** The type id of obj on the context page; 255 when it is not on it. */
u8 hmi_var_find_wid_type(const lv_obj_t *obj);
/** obj's type-list entry on the context page; null when it is not on it. */
u16 *hmi_var_find_wid_seq(const lv_obj_t *obj);
/** Switch the context to the sleep page; returns it. */
hmi_page_t *hmi_var_find_use_sleep_page(void);
/** Switch the context back to the current page; returns it. */
hmi_page_t *hmi_var_find_use_cur_page(void);
/** Switch the context to any page record (a compile check's page); returns it. */
hmi_page_t *hmi_var_find_use_page(hmi_page_t *page);
/** The context page. */
hmi_page_t *hmi_var_find_get_page(void);

/** While it lives, the finder works on the sleep page (when `sleep` is set); on leaving it switches back
 * to the current page. */
class hmi_var_find_sleep_scope {
public:
    explicit hmi_var_find_sleep_scope(bool sleep) : m_sleep(sleep)
    {
        if (m_sleep) {
            hmi_var_find_use_sleep_page();
        }
    }
    ~hmi_var_find_sleep_scope()
    {
        if (m_sleep) {
            hmi_var_find_use_cur_page();
        }
    }
    hmi_var_find_sleep_scope(const hmi_var_find_sleep_scope &) = delete;
    hmi_var_find_sleep_scope &operator=(const hmi_var_find_sleep_scope &) = delete;

private:
    bool m_sleep;
};
