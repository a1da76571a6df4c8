// Parses dialog templates. The two forms share their layout after the fixed header:
//
//   plain     DWORD style, DWORD exStyle, WORD count, short x, y, cx, cy
//   extended  WORD 1, WORD 0xFFFF, DWORD helpId, DWORD exStyle, DWORD style,
//             WORD count, short x, y, cx, cy
//   then      menu and class (0x0000 none, 0xFFFF + ordinal, or a string), the title
//             (a string), and with DS_SETFONT the point size, in the extended form
//             WORD weight, BYTE italic, BYTE charset, and the typeface (a string).
//
// Each item starts on a DWORD boundary:
//   plain     DWORD style, DWORD exStyle, short x, y, cx, cy, WORD id
//   extended  DWORD helpId, DWORD exStyle, DWORD style, short x, y, cx, cy, DWORD id
//   then      class (0xFFFF + atom, or a string), title (0xFFFF + ordinal, or a
//             string), WORD creation data size and that many bytes.
//
// Every read is checked against the template's size, so a truncated or damaged
// template fails with a message instead of reading past its end.
#include "dialog_template.h"

#include <algorithm>

#include "platform_defs.h"
#include "resources.h"

namespace {

constexpr uint16_t kExtendedSignature = 0xFFFF;
constexpr uint16_t kExtendedVersion = 1;
constexpr uint16_t kPlainNoId = 0xFFFF;
// The fewest bytes an item can take (plain form, atom class, empty title); used
// only to keep a damaged item count from reserving much memory.
constexpr std::size_t kMinimumItemSize = 24;

bool Fail(std::string* error, const std::string& message) {
  if (error) *error = "dialog template: " + message;
  return false;
}

bool ReadPlainHeader(ResourceReader& in, DialogTemplate* out, uint16_t* count) {
  return in.Dword(&out->style) && in.Dword(&out->exStyle) && in.Word(count) &&
         in.Short(&out->x) && in.Short(&out->y) && in.Short(&out->cx) && in.Short(&out->cy);
}

bool ReadExtendedHeader(ResourceReader& in, DialogTemplate* out, uint16_t* count) {
  return in.Skip(4) && in.Dword(&out->helpId) && in.Dword(&out->exStyle) &&
         in.Dword(&out->style) && in.Word(count) && in.Short(&out->x) && in.Short(&out->y) &&
         in.Short(&out->cx) && in.Short(&out->cy);
}

// A menu or class field: 0x0000 reads as an empty name, so "none" is ordinal 0 and
// an empty name.
bool ReadNameOrOrdinal(ResourceReader& in, uint16_t* ordinal, std::u16string* name) {
  bool isOrdinal;
  return in.NameOrOrdinal(&isOrdinal, ordinal, name);
}

bool ReadFont(ResourceReader& in, DialogTemplate* out) {
  out->hasFont = true;
  if (!in.Word(&out->pointSize)) return false;
  if (out->extended && !(in.Word(&out->weight) && in.Byte(&out->italic) && in.Byte(&out->charset)))
    return false;
  return in.String(&out->typeface);
}

bool ReadItemHeader(ResourceReader& in, bool extended, DialogItem* item) {
  if (extended) {
    uint32_t id;
    if (!(in.Dword(&item->helpId) && in.Dword(&item->exStyle) && in.Dword(&item->style) &&
          in.Short(&item->x) && in.Short(&item->y) && in.Short(&item->cx) &&
          in.Short(&item->cy) && in.Dword(&id)))
      return false;
    item->id = static_cast<int32_t>(id);
    return true;
  }
  uint16_t id;
  if (!(in.Dword(&item->style) && in.Dword(&item->exStyle) && in.Short(&item->x) &&
        in.Short(&item->y) && in.Short(&item->cx) && in.Short(&item->cy) && in.Word(&id)))
    return false;
  item->id = id == kPlainNoId ? -1 : id;
  return true;
}

bool ReadCreationData(ResourceReader& in, DialogItem* item) {
  uint16_t size;
  if (!in.Word(&size) || size > in.Remaining()) return false;
  item->creationData.assign(in.Here(), in.Here() + size);
  return in.Skip(size);
}

// Reads item `index` (counting from 1) at the reader's position.
bool ReadItem(ResourceReader& in, bool extended, std::size_t index, DialogItem* item,
              std::string* error) {
  const std::string which = "item " + std::to_string(index);
  if (!in.Align(4) || !ReadItemHeader(in, extended, item))
    return Fail(error, which + " is truncated in its header");
  bool classIsAtom;
  if (!in.NameOrOrdinal(&classIsAtom, &item->classAtom, &item->className))
    return Fail(error, which + " is truncated in its class");
  if (!in.NameOrOrdinal(&item->titleIsOrdinal, &item->titleOrdinal, &item->title))
    return Fail(error, which + " is truncated in its title");
  if (!ReadCreationData(in, item))
    return Fail(error, which + " is truncated in its creation data");
  return true;
}

bool ReadHeader(ResourceReader& in, DialogTemplate* out, uint16_t* count, std::string* error) {
  uint16_t version = 0, signature = 0;
  ResourceReader peek = in;
  if (peek.Word(&version) && peek.Word(&signature) && signature == kExtendedSignature) {
    if (version != kExtendedVersion)
      return Fail(error, "extended template of version " + std::to_string(version) +
                             " is not supported");
    out->extended = true;
    if (!ReadExtendedHeader(in, out, count)) return Fail(error, "truncated in its header");
    return true;
  }
  out->extended = false;
  if (!ReadPlainHeader(in, out, count)) return Fail(error, "truncated in its header");
  return true;
}

}  // namespace

bool ParseDialogTemplate(const void* data, std::size_t size, DialogTemplate* out,
                         std::string* error) {
  if (data == nullptr) return Fail(error, "no template");
  *out = DialogTemplate();
  ResourceReader in(static_cast<const unsigned char*>(data), size);
  uint16_t count;
  if (!ReadHeader(in, out, &count, error)) return false;
  if (!ReadNameOrOrdinal(in, &out->menuOrdinal, &out->menuName))
    return Fail(error, "truncated in its menu");
  if (!ReadNameOrOrdinal(in, &out->classOrdinal, &out->className))
    return Fail(error, "truncated in its class");
  if (!in.String(&out->title)) return Fail(error, "truncated in its title");
  if ((out->style & DS_SETFONT) && !ReadFont(in, out))
    return Fail(error, "truncated in its font");
  out->items.reserve(std::min<std::size_t>(count, in.Remaining() / kMinimumItemSize));
  for (std::size_t i = 0; i < count; ++i) {
    DialogItem item;
    if (!ReadItem(in, out->extended, i + 1, &item, error)) return false;
    out->items.push_back(std::move(item));
  }
  return true;
}

// The item's row of the control kinds: the first whose class the item names (by
// atom, or by name in any case) and whose button type its style has.
const ControlKind& ControlKindOf(const DialogItem& item) {
  for (const ControlKind& row : kControlKinds) {
    if (row.atom == 0) continue;
    bool named = item.classAtom != 0 ? item.classAtom == row.atom : SameNameIgnoringCase(item.className, row.className);
    if (named) return ControlKindOf(row.windowKind, item.style);
  }
  return ControlKindOf(proto::WindowKind::Custom, item.style);
}

ControlClass ControlClassOf(const DialogItem& item) { return ControlKindOf(item).windowKind; }

const char* ControlStatementName(const DialogItem& item) { return ControlKindOf(item).statement; }
