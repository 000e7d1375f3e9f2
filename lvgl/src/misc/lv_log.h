/**
 * @file lv_log.h
 * Logging of the LVGL work-alike; configured off, so the macros compile to nothing.
 */
#pragma once

#define LV_LOG_TRACE(...) ((void)0)
#define LV_LOG_INFO(...) ((void)0)
#define LV_LOG_WARN(...) ((void)0)
#define LV_LOG_ERROR(...) ((void)0)
#define LV_LOG_USER(...) ((void)0)
#define LV_LOG(...) ((void)0)
