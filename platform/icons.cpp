// LoadImageW and DestroyIcon: icons from the program's own resources (resources.h),
// handed out as handles to a table of loaded images (icons.h).
#include "icons.h"

#include <cstdlib>

#include "file_handles.h"
#include "icon_layout.h"
#include "resources.h"

namespace {

constexpr WORD kIconType = 3;              // RT_ICON
// What a size of 0 asks for: the size of the taskbar's icons.
constexpr int kDefaultIconSize = 16;

// A loaded image: the RT_ICON data in place and how many loads hold it; a slot with
// no holders is free. The handle of slot i is kIconHandleBase + i, far from NULL and
// from the small numbers used for resource names.
struct LoadedIcon {
  const uint8_t* data;
  std::size_t size;
  uint64_t holders;
};
LoadedIcon g_icons[kMaxLoadedIcons];
constexpr uintptr_t kIconHandleBase = 0x1C0A0000;

HANDLE Fail(DWORD code) {
  SetLastErrorCode(code);
  return nullptr;
}

// The slot a handle names, or -1 when it names none in use.
int SlotOf(HICON icon) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(icon);
  if (value < kIconHandleBase || value >= kIconHandleBase + kMaxLoadedIcons) return -1;
  const int slot = static_cast<int>(value - kIconHandleBase);
  return g_icons[slot].holders != 0 ? slot : -1;
}

// The handle for an image, shared with an earlier load of the same image.
HANDLE HoldIcon(const uint8_t* data, std::size_t size) {
  int unused = -1;
  for (int slot = 0; slot < kMaxLoadedIcons; ++slot) {
    LoadedIcon& icon = g_icons[slot];
    if (icon.holders != 0 && icon.data == data) {
      ++icon.holders;
      return reinterpret_cast<HANDLE>(kIconHandleBase + slot);
    }
    if (icon.holders == 0 && unused < 0) unused = slot;
  }
  if (unused < 0) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  g_icons[unused] = {data, size, 1};
  return reinterpret_cast<HANDLE>(kIconHandleBase + unused);
}

bool HasGroupIcons(const std::vector<ResourceEntry>& table) {
  for (const ResourceEntry& entry : table) {
    if (ResourceIdMatches(entry.type, RT_GROUP_ICON)) return true;
  }
  return false;
}

// A GRPICONDIRENTRY, with the fields the choice of image looks at.
struct GroupEntry {
  uint8_t width = 0;
  uint8_t height = 0;
  uint16_t bitCount = 0;
  uint16_t id = 0;
};

bool ReadGroupEntry(ResourceReader& in, GroupEntry* entry) {
  uint8_t colours, reserved;
  uint16_t planes;
  uint32_t bytesInRes;
  return in.Byte(&entry->width) && in.Byte(&entry->height) && in.Byte(&colours) &&
         in.Byte(&reserved) && in.Word(&planes) && in.Word(&entry->bitCount) &&
         in.Dword(&bytesInRes) && in.Word(&entry->id);
}

// A width or height byte of a group entry; 0 stands for 256.
int Side(uint8_t stored) { return stored == 0 ? 256 : stored; }

}  // namespace

int PickIconImage(const uint8_t* group, std::size_t size, int cx, int cy) {
  if (group == nullptr) return -1;
  ResourceReader in(group, size);
  uint16_t reserved, type, count;
  if (!in.Word(&reserved) || !in.Word(&type) || !in.Word(&count)) return -1;
  if (reserved != 0 || type != 1 || count == 0) return -1;
  int best = -1;
  int bestDistance = 0;
  uint16_t bestDepth = 0;
  for (uint16_t i = 0; i < count; ++i) {
    GroupEntry entry;
    if (!ReadGroupEntry(in, &entry)) return -1;
    const int distance = std::abs(Side(entry.width) - cx) + std::abs(Side(entry.height) - cy);
    if (best < 0 || distance < bestDistance ||
        (distance == bestDistance && entry.bitCount > bestDepth)) {
      best = entry.id;
      bestDistance = distance;
      bestDepth = entry.bitCount;
    }
  }
  return best;
}

bool IsIconImage(const uint8_t* data, std::size_t size) {
  IconLayout layout;
  return ReadIconLayout(data, size, &layout) || IsPngIconImage(data, size);
}

bool IconImage(HICON icon, const uint8_t** data, std::size_t* size) {
  const int slot = SlotOf(icon);
  if (slot < 0) return false;
  *data = g_icons[slot].data;
  *size = g_icons[slot].size;
  return true;
}

// Always from the program's own resources, whatever the instance, as FindResourceW.
// Only LR_DEFAULTCOLOR matters here: the flags are not looked at.
HANDLE LoadImageW(HINSTANCE, LPCWSTR name, UINT type, int cx, int cy, UINT) {
  if (type != IMAGE_ICON || name == nullptr || cx < 0 || cy < 0)
    return Fail(ERROR_INVALID_PARAMETER);
  const std::vector<ResourceEntry>& table = ProgramResources();
  const ResourceEntry* group = FindResourceEntry(table, name, RT_GROUP_ICON);
  if (group == nullptr)
    return Fail(HasGroupIcons(table) ? ERROR_RESOURCE_NAME_NOT_FOUND
                                     : ERROR_RESOURCE_TYPE_NOT_FOUND);
  const int id = PickIconImage(group->data, group->size, cx == 0 ? kDefaultIconSize : cx,
                               cy == 0 ? kDefaultIconSize : cy);
  if (id < 0) return Fail(ERROR_INVALID_DATA);
  std::size_t size = 0;
  const void* image = FindResourceData(kIconType, static_cast<WORD>(id), &size);
  if (image == nullptr) return Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
  const uint8_t* bytes = static_cast<const uint8_t*>(image);
  if (!IsIconImage(bytes, size)) return Fail(ERROR_INVALID_DATA);
  return HoldIcon(bytes, size);
}

BOOL DestroyIcon(HICON hIcon) {
  const int slot = SlotOf(hIcon);
  if (slot < 0) {
    SetLastErrorCode(ERROR_INVALID_ICON_HANDLE);
    return FALSE;
  }
  --g_icons[slot].holders;
  return TRUE;
}
