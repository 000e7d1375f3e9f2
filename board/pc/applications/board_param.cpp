// The board parameters, read from the package with the standard file functions.
#define LOG_TAG "board_param"

#include "board/pc/applications/board_param.h"

#include <cstdio>
#include <cstring>
#include <sys/types.h>

#include "components/utilities/qel_crc.h"
#include "log/elog.h"

#define BOARD_PARAM_HEADER_SIZE 128
#define BOARD_PARAM_PRO_SIZE 144
#define BOARD_PARAM_CFG_SIZE 64
#define BOARD_PARAM_CRC_LEN 124
#define BOARD_PARAM_CRC_AT 124
#define BOARD_PARAM_PRO_OFS_AT 32
#define BOARD_PARAM_CFG_OFS_AT 80 /* the ofs of section-table entry 5, the configuration section */
#define BOARD_PARAM_WIDTH_AT 74
#define BOARD_PARAM_HEIGHT_AT 76
#define BOARD_PARAM_DIR_AT 5
#define BOARD_PARAM_CRC_ERR (-20) /* internal: told apart from a short header for its message, reported as -2 */

// Copies of the package's header, section table and configuration block; zero before the first read.
typedef struct {
    u8 header[BOARD_PARAM_HEADER_SIZE];
    u8 pro_dsc[BOARD_PARAM_PRO_SIZE];
    u8 cfg[BOARD_PARAM_CFG_SIZE];
} board_param_t;

static board_param_t s_board_param;

static u32 _board_param_u32(const u8 *p)
{
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

static u16 _board_param_u16(const u8 *p)
{
    return (u16)(p[0] | p[1] << 8);
}

// Seek to an absolute offset and read len bytes into dst; the count read.
static size_t _board_param_read_at(FILE *fp, u32 ofs, u8 *dst, size_t len)
{
    if (fseeko(fp, (off_t)ofs, SEEK_SET) != 0) {
        return 0;
    }
    return std::fread(dst, 1, len, fp);
}

// Steps 2 to 5: 0, or the failing step's code with the count it read.
static int _board_param_read(FILE *fp, size_t *cnt)
{
    board_param_t *s = &s_board_param;
    *cnt = _board_param_read_at(fp, 0, s->header, sizeof(s->header));
    if (*cnt != sizeof(s->header)) {
        return -2;
    }
    if (qel_crc32(s->header, BOARD_PARAM_CRC_LEN, 0xFFFFFFFFu) != _board_param_u32(s->header + BOARD_PARAM_CRC_AT)) {
        return BOARD_PARAM_CRC_ERR;
    }
    *cnt =
        _board_param_read_at(fp, _board_param_u32(s->header + BOARD_PARAM_PRO_OFS_AT), s->pro_dsc, sizeof(s->pro_dsc));
    if (*cnt != sizeof(s->pro_dsc)) {
        return -3;
    }
    *cnt = _board_param_read_at(fp, _board_param_u32(s->pro_dsc + BOARD_PARAM_CFG_OFS_AT), s->cfg, sizeof(s->cfg));
    if (*cnt != sizeof(s->cfg)) {
        return -4;
    }
    return 0;
}

int board_param_init(const char *path)
{
    FILE *fp = path != nullptr ? std::fopen(path, "rb+") : nullptr;
    if (fp == nullptr) {
        log_e("file open fail:%s", path != nullptr ? path : "(null)");
        return -1;
    }
    size_t cnt = 0;
    int ret = _board_param_read(fp, &cnt);
    std::fclose(fp);
    switch (ret) {
        case -2:
            log_e("header read error! read cnt=%d", (int)cnt);
            break;
        case BOARD_PARAM_CRC_ERR:
            log_e("header crc32 error !");
            ret = -2;
            break;
        case -3:
            log_e("pro_dsc read error! read cnt=%d", (int)cnt);
            break;
        case -4:
            log_e("cfg_info read error! read cnt=%d", (int)cnt);
            break;
        default:
            break;
    }
    return ret;
}

u16 board_param_get_width(void)
{
    return _board_param_u16(s_board_param.header + BOARD_PARAM_WIDTH_AT);
}

u16 board_param_get_height(void)
{
    return _board_param_u16(s_board_param.header + BOARD_PARAM_HEIGHT_AT);
}

u8 board_param_get_dir(void)
{
    return s_board_param.cfg[BOARD_PARAM_DIR_AT];
}

int board_param_set_model(int model)
{
    return model;
}
