#pragma once
// A part of the screen as it shows now, saved as a 24-bit BMP (scripts turn them into PNG).
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace screen_capture {

// Window rectangles and the screen in real pixels: the program is DPI-aware, and a driver that is not would
// get both scaled at a high DPI setting and capture the wrong area.
inline void UseRealPixels() { SetProcessDPIAware(); }

inline bool SaveArea(RECT area, const std::wstring& path) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
  SelectObject(memory, old);
  BITMAPINFOHEADER info{sizeof info, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const int stride = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<size_t>(stride) * height);
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
            DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof info + pixels.size()), 0, 0,
                        sizeof(BITMAPFILEHEADER) + sizeof info};
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  return out.good();
}

// The window and a margin around it, as far as the screen goes: a blit that reaches past the screen's edge
// comes back all black under Wine.
inline bool SaveWindow(HWND window, const std::wstring& path) {
  RECT frame;
  GetWindowRect(window, &frame);
  InflateRect(&frame, 12, 12);
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  IntersectRect(&frame, &frame, &screen);
  return SaveArea(frame, path);
}

// The whole (virtual) desktop.
inline bool SaveScreen(const std::wstring& path) {
  return SaveArea({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, path);
}

}  // namespace screen_capture
