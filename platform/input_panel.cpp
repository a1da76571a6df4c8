// SHSipInfo: the input panel belongs to the device; the record crosses as it is.
#include <cstring>

#include "device_link.h"
#include "windowing.h"

// Packs the caller's SIPINFO into one message for the device and, for SPI_GETSIPINFO, unpacks the
// state in the answer over the caller's fields, leaving cbSize as it was.
BOOL SHSipInfo(UINT uiAction, UINT, void* pvParam, UINT) {
  auto* info = static_cast<SIPINFO*>(pvParam);
  if (info == nullptr || (uiAction != SPI_GETSIPINFO && uiAction != SPI_SETSIPINFO)) {
    SetLastErrorCode(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  proto::SipInfo m{uiAction, info->cbSize, {}};
  m.record.flags = info->fdwFlags;
  // The two arrays pair up by index, so rects and out must list the rectangles in the same order.
  const RECT* rects[2] = {&info->rcVisibleDesktop, &info->rcSipRect};
  int32_t* out[2] = {m.record.visibleDesktop, m.record.sipRect};
  for (int r = 0; r < 2; ++r) {
    out[r][0] = rects[r]->left;
    out[r][1] = rects[r]->top;
    out[r][2] = rects[r]->right;
    out[r][3] = rects[r]->bottom;
  }
  m.record.imDataSize = info->dwImDataSize;
  device_link::Answer a = device_link::Call(m);
  if (a.value == 0) {
    SetLastErrorCode(a.error);
    return FALSE;
  }
  // The text carries raw bytes in 16-bit units, so its length is doubled to compare bytes; the
  // check keeps memcpy from reading past its end.
  if (uiAction == SPI_GETSIPINFO && a.text.size() * 2 >= sizeof(proto::SipState)) {
    proto::SipState s;
    std::memcpy(&s, a.text.data(), sizeof s);
    info->fdwFlags = s.flags;
    RECT* targets[2] = {&info->rcVisibleDesktop, &info->rcSipRect};
    const int32_t* in[2] = {s.visibleDesktop, s.sipRect};
    for (int r = 0; r < 2; ++r) *targets[r] = RECT{in[r][0], in[r][1], in[r][2], in[r][3]};
    info->dwImDataSize = s.imDataSize;
  }
  return TRUE;
}
