// Plain types shared by the kit's public headers: window ids, rectangles,
// the window hook and the message codes it receives.
#pragma once

#include <climits>
#include <cstdint>

// A window of the kit: the main window or a tool window. 0 is no window.
// Tool windows are handles of the kit's handle table (kind kToolWindow);
// the main window has a number that is never a handle.
using KitWindow = int;
inline constexpr KitWindow kKitMainWindowId = INT_MAX;

// A rectangle as Windows' RECT: right and bottom lie just outside.
struct KitRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const KitRect&) const = default;
};

// The window hook and tool-window handlers: (window, message, wParam,
// lParam). The result is ignored: a hook never consumes a message.
using KitWindowHook = int (*)(KitWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);

// Message codes keep the Windows values, so code ported from the original
// reads the same.
inline constexpr unsigned kKitMsgSize = 0x0005;        // wParam 0, lParam = client w | h << 16
inline constexpr unsigned kKitMsgActivate = 0x0006;    // wParam 1 active, 0 inactive
inline constexpr unsigned kKitMsgClose = 0x0010;       // the close box or a close request
inline constexpr unsigned kKitMsgKeyDown = 0x0100;     // wParam = DirectInput key code
inline constexpr unsigned kKitMsgKeyUp = 0x0101;       // wParam = DirectInput key code
inline constexpr unsigned kKitMsgSysCommand = 0x0112;  // wParam = kKitSysMaximise / kKitSysRestore
inline constexpr unsigned kKitMsgMouseMove = 0x0200;   // lParam = KitMakePointParam(x, y), client pixels
inline constexpr unsigned kKitMsgLeftDown = 0x0201;
inline constexpr unsigned kKitMsgLeftUp = 0x0202;
inline constexpr unsigned kKitMsgRightDown = 0x0204;
inline constexpr unsigned kKitMsgRightUp = 0x0205;
inline constexpr unsigned kKitMsgMiddleDown = 0x0207;
inline constexpr unsigned kKitMsgMiddleUp = 0x0208;
inline constexpr unsigned kKitMsgMouseWheel = 0x020A;  // wParam = notches (signed), lParam = point

inline constexpr uintptr_t kKitSysMaximise = 0xF030;  // SC_MAXIMIZE
inline constexpr uintptr_t kKitSysRestore = 0xF120;   // SC_RESTORE

// Client point packed as Windows does: x in the low 16 bits, y in the next
// 16, both signed.
inline intptr_t KitMakePointParam(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(x))) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
inline int KitPointParamX(intptr_t p) { return static_cast<int16_t>(static_cast<uint16_t>(p & 0xFFFF)); }
inline int KitPointParamY(intptr_t p) { return static_cast<int16_t>(static_cast<uint16_t>((p >> 16) & 0xFFFF)); }
