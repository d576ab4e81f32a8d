// The resources every Windows window program carries: the icon at 128 pixels
// with its alpha channel, the manifest that brings common controls version 6,
// and the version information.
#include <windows.h>
// windows.h first: these build on it.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/resources/resource_ids.h"
#include "app/toolkit/win32/toolkit_win32.h"
#include "app/window/window_layouts.h"
#include "app/job_view/main_window_controls.h"
#include "app/toolkit/toolkit_probe.h"

namespace zorvika {
namespace {

// LoadImageW looks in the test executable's own resources (GetModuleHandleW(nullptr)) and asks for
// a 128 by 128 image. The 32 bits per pixel checked below is the depth that has room for an alpha
// channel next to the colour.
TEST(ResourcesTest, IconIs128PixelsWithAlpha) {
  auto* icon = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ZORVIKA_ICON_ID), IMAGE_ICON, 128, 128, 0));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  // GetIconInfo hands back new colour and mask bitmaps that the caller owns. That is why both are
  // deleted before the icon is destroyed; skipping those deletes would leak two GDI objects on
  // every run.
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP colour{};
  GetObjectW(info.hbmColor, sizeof(colour), &colour);
  EXPECT_EQ(colour.bmWidth, 128);
  EXPECT_EQ(colour.bmHeight, 128);
  EXPECT_EQ(colour.bmBitsPixel, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);
}

TEST(ResourcesTest, ManifestBringsCommonControlsVersion6) {
  // A null module searches the running executable. Id 1 is the manifest id the loader reads for an
  // executable's own manifest.
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  // The locked bytes are not null-terminated, so the string's length comes from SizeofResource
  // rather than from a terminator.
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  const std::string manifest(bytes, SizeofResource(nullptr, found));
  // This is a plain substring search, so the manifest must have these two attributes in exactly
  // this order with a single space between them.
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(manifest.find("<longPathAware"), std::string::npos);
  EXPECT_NE(manifest.find("<dpiAware"), std::string::npos);

  // Buttons of version 6 know their ideal size; those of version 5 do not.
  testing::EnsureToolkit();
  auto window = LoadWindow(MainWindowLayout(Text("h")), WindowEvents());
  SIZE ideal{};
  // BCM_GETIDEALSIZE writes into `ideal` through the LPARAM pointer. Only the TRUE result is
  // checked here; the size itself is not.
  EXPECT_TRUE(SendMessageW(ControlHandleOf(*window, kStartButton), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
}

TEST(ResourcesTest, VersionInformationNamesTheProgram) {
  wchar_t path[MAX_PATH] = {};
  // The version block is read from the test executable's file on disk, found through its own
  // module path.
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  DWORD ignored = 0;
  // A size of 0 means the file has no version resource. `ignored` is an output the API sets but
  // this test does not need.
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));
  wchar_t* name = nullptr;
  UINT length = 0;
  // The query path names one string table by its language-and-codepage key. A resource built with
  // any other key fails this query rather than falling back.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\080404B0\\ProductName",
                             reinterpret_cast<void**>(&name), &length));
  EXPECT_EQ(std::wstring(name), L"Zorvika");
  VS_FIXEDFILEINFO* fixed = nullptr;
  // The root query "\\" returns the fixed block. VFT_APP there marks the file as an application.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

}  // namespace
}  // namespace zorvika
