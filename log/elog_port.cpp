// The logger's port: output to the host's sink or standard output, one process-wide recursive lock.
#include "log/elog_port.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>

#include "log/dll_debug_log.h"

// Statically initialised, so creating it cannot fail. A recursive pthread mutex also refuses (EPERM)
// an unlock by a thread that does not own it instead of corrupting it.
static pthread_mutex_t s_elog_lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

int elog_port_init(void)
{
    return 0;
}

void elog_port_output(const char *log, size_t size)
{
    if (dll_debug_log_out(log, (int)size) != 0) {
        return;
    }
    std::printf("%.*s", (int)size, log);
    std::fflush(stdout);
}

void elog_port_lock(void)
{
    pthread_mutex_lock(&s_elog_lock);
}

void elog_port_unlock(void)
{
    pthread_mutex_unlock(&s_elog_lock);
}

// "Mmm dd yyyy" -> month, then the day without its padding blank, then the year.
static constexpr void format_date(const char *date, char *out)
{
    size_t n = 0;
    size_t i = 0;
    while (date[i] != '\0' && i < 4) {
        out[n++] = date[i++];
    }
    if (date[i] == ' ') {
        i++;
    }
    while (date[i] != '\0' && n < 11) {
        out[n++] = date[i++];
    }
    out[n] = '\0';
}

struct build_date_t {
    char text[12];
};

static constexpr build_date_t build_date_make(void)
{
    build_date_t d{};
    format_date(__DATE__, d.text);
    return d;
}

static constexpr build_date_t s_build_date = build_date_make();

void elog_port_format_date(const char *date, char *out)
{
    format_date(date, out);
}

const char *elog_port_get_time(void)
{
    return s_build_date.text;
}

const char *elog_port_get_p_info(void)
{
    return "id:0";
}

const char *elog_port_get_t_info(void)
{
    return "thread:0";
}
