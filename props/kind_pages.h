#pragma once
// Each sheet's own pages: a loader fills the appearance and control pages from the object, a
// committer copies them back (block fields, lists and pictures only when changed). The sheet
// table (kind_sheets.cpp) names each kind's pair on its row, so a kind without them stops the
// compile there. The common address groups and the position page are loaded and committed
// from the sheet's page list, the same way for every kind.
#include "props/sheet_values.h"

namespace qv {

// The plain shapes' sheets (shape_sheets.cpp).
void LoadRectPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitRectPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadPicturePages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitPicturePages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadTextPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitTextPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadTablePages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitTablePages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadPipePages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitPipePages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadPipeJointPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitPipeJointPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadScalePages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitScalePages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadNumericInputPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitNumericInputPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);

// The switching and number controls (control_sheets.cpp).
void LoadButtonPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitButtonPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadBitSwitchPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitBitSwitchPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadIndicatorPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitIndicatorPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadRadioPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitRadioPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadNumberPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitNumberPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);

// The data controls (data_control_sheets.cpp).
void LoadCharacterPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitCharacterPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadCurvePages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitCurvePages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadDynamicPicturePages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitDynamicPicturePages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadProgressPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitProgressPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);
void LoadAreaPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
void CommitAreaPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);

} // namespace qv
