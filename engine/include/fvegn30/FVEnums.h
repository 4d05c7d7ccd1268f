// The enumerations of the report engine's interfaces. Values are 32-bit; a property stores any
// number it is given, so callers may pass values outside the named ones.
#pragma once

#include "platform/base/Types.h"

// Gives numbers to the choices that the engine's interfaces pass in and out as property values and
// method arguments. Some types are bits meant to be combined, others are plain numbers where
// joining two values yields a different choice, so look at the values before using bitwise
// operators. Zero is named only by the pen, centre, dock and line types; a zero-filled variable of
// another type, such as this one, holds none of its names.
enum FVUnit : LONG { fvmuCm = 1, fvmuInch = 2 };

enum FVReportDisplayMode : LONG { fvrdmScreenView = 1, fvrdmPrintGenerate = 2, fvrdmIdle = 3 };

// The value 3 is unassigned, so a table indexed by section type needs a hole there.
enum FVSectionType : LONG {
    fvstPageHeader = 1,
    fvstReportHeader = 2,
    fvstReportFooter = 4,
    fvstPageFooter = 5,
    fvstColumnTitle = 6,
    fvstColumnContent = 7,
    fvstGroupHeader = 8,
    fvstGroupFooter = 9,
};

enum FVControlType : LONG {
    fvctStaticBox = 1,
    fvctShapeBox = 2,
    fvctSystemVarBox = 3,
    fvctFieldBox = 4,
    fvctSummaryBox = 5,
    fvctRichTextBox = 6,
    fvctPictureBox = 7,
    fvctMemoBox = 8,
    fvctSubReport = 9,
    fvctLine = 10,
};

// Flags.
enum FVBorderStyles : LONG {
    // Left with bottom is 1 | 8 = 9, and all four sides make 15. The built-in | yields an integer,
    // so the result needs a cast back to this type.
    fvbsDrawLeft = 1,
    fvbsDrawTop = 2,
    fvbsDrawRight = 4,
    fvbsDrawBottom = 8
};
enum FVAnchorStyles : LONG { fvasLeft = 1, fvasTop = 2, fvasRight = 4, fvasBottom = 8 };

enum FVPageColumnDirection : LONG { fvpcdDownAcross = 1, fvpcdAcrossDown = 2 };
enum FVPaperOrientation : LONG { fvpoPortrait = 1, fvpoLandscape = 2 };
// The numbers equal the Win32 PS_ pen styles, with fvpsClear at the place of PS_NULL.
enum FVPenStyle : LONG {
    fvpsSolid = 0,
    fvpsDash = 1,
    fvpsDot = 2,
    fvpsDashDot = 3,
    fvpsDashDotDot = 4,
    fvpsClear = 5,
    fvpsInsideFrame = 6,
};
enum FVBackStyle : LONG { fvbkNormal = 1, fvbkTransparent = 2 };
// Both is the union 1 | 4 = 5, using the same left and right bits as FVAnchorStyles.
enum FVAlignColumnStyle : LONG { fvacsLeft = 1, fvacsRight = 4, fvacsBoth = 5 };
enum FVCenterStyle : LONG { fvcsNone = 0, fvcsHorizontal = 1, fvcsVertical = 2, fvcsBoth = 3 };
// Plain numbers, unlike the anchor bits: 3 is right here, not left plus top, and bottom is 4
// rather than 8.
enum FVDockStyle : LONG {
    fvdsNone = 0,
    fvdsLeft = 1,
    fvdsTop = 2,
    fvdsRight = 3,
    fvdsBottom = 4,
    fvdsFill = 5,
};
enum FVPrintType : LONG { fvptForm = 1, fvptContent = 2 };
// One horizontal bit (1, 2, 4) plus one vertical bit (16, 32, 64): middle right is 32 + 4 = 36.
// Masking with 7 or 112 separates the two parts.
enum FVTextAlign : LONG {
    fvtaTopLeft = 17,
    fvtaTopCenter = 18,
    fvtaTopRight = 20,
    fvtaMiddleLeft = 33,
    fvtaMiddleCenter = 34,
    fvtaMiddleRight = 36,
    fvtaBottomLeft = 65,
    fvtaBottomCenter = 66,
    fvtaBottomRight = 68,
};
enum FVSummaryFun : LONG { fvsfSum = 1, fvsfAvg = 2, fvsfCount = 3, fvsfMin = 4, fvsfMax = 5 };
enum FVSystemVarType : LONG {
    fvsvCurrentDateTime = 1,
    fvsvPageCount = 2,
    fvsvPageNumber = 3,
    fvsvRowNo = 4,
    fvsvGroup1RowNo = 5,
    fvsvGroup2RowNo = 6,
    fvsvGroup3RowNo = 7,
};
enum FVShapeType : LONG {
    fvsbtCircle = 1,
    fvsbtEllipse = 2,
    fvsbtRectangle = 3,
    fvsbtRoundRect = 4,
    fvsbtRoundSquare = 5,
    fvsbtSquare = 6,
    fvsbtLine = 7,
};
enum FVPictureAlignment : LONG {
    fvpaTopLeft = 1,
    fvpaTopRight = 2,
    fvpaCenter = 3,
    fvpaBottomLeft = 4,
    fvpaBottomRight = 5,
};
enum FVPictureSizeMode : LONG {
    fvpsmClip = 1,
    fvpsmStretch = 2,
    fvpsmZoom = 3,
    fvpsmEnsureFullView = 4,
};
enum FVLineType : LONG {
    fvltTopLeftToBottomRight = 0,
    fvltBottomLeftToTopRight = 1,
    fvltTopLeftToTopRight = 2,
    fvltMiddleLeftToMiddleRight = 3,
    fvltBottomLeftToBottomRight = 4,
    fvltTopLeftToBottomLeft = 5,
    fvltTopCenterToBottomCenter = 6,
    fvltTopRightToBottomRight = 7,
};
// Not flags: fvnpsBefore | fvnpsAfter is 2 | 3 = 3, which is just fvnpsAfter. Testing for a break
// before must compare with both 2 and 4.
enum FVNewPageStyle : LONG { fvnpsNone = 1, fvnpsBefore = 2, fvnpsAfter = 3, fvnpsBeforeAfter = 4 };
enum FVNewPageColumnStyle : LONG {
    fvncsNone = 1,
    fvncsBefore = 2,
    fvncsAfter = 3,
    fvncsBeforeAfter = 4,
};
enum FVGrpKpTogetherStyle : LONG { fvgktsNone = 1, fvgktsFirstDetail = 2, fvgktsAll = 3 };
enum FVRepeatStyle : LONG {
    fvrsNone = 1,
    fvrsOnPage = 2,
    fvrsOnPageColumn = 3,
    fvrsOnGroupHeader = 4,
};
// These are not VARTYPE codes: 8 is a date here but VT_BSTR there, and 7 is a boolean here but
// VT_DATE there.
enum FVFieldType : LONG {
    fvftString = 1,
    fvftInteger = 3,
    fvftFloat = 5,
    fvftCurrency = 6,
    fvftBoolean = 7,
    fvftDateTime = 8,
    fvftBinary = 9,
};
enum FVOCGroupHeaderVAlign : LONG { fvbaTop = 1, fvbaBottom = 2, fvbaMiddle = 3 };
enum FVColumnPrintAdaptMethod : LONG {
    fvcpamDiscard = 1,
    fvcpamWrap = 2,
    fvcpamToNewPage = 3,
    fvcpamResizeToFit = 4,
    fvcpamToNewPageRFC = 5,
    fvcpamShrinkToFit = 6,
};
enum FVPrintGenerateStyle : LONG { fvpgsOnlyForm = 1, fvpgsOnlyContent = 2, fvpgsAll = 3 };
// Shares its numbers with FVFieldType for the kinds both have; currency (6) and binary (9) have no
// counterpart here.
enum FVParameterDataType : LONG {
    fvptString = 1,
    fvptInteger = 3,
    fvptFloat = 5,
    fvptBoolean = 7,
    fvptDateTime = 8,
};
// Flags.
enum FVSharePrintSetupOption : LONG {
    fvspsoPaperMargin = 1,
    fvspsoPaperKind = 2,
    fvspsoPaperOrientation = 4,
    fvspsoPaperSource = 8,
    fvspsoSelectedPrinter = 16,
};
enum FVPrintRangeType : LONG {
    fvprtAllPages = 1,
    fvprtCurrentPage = 2,
    fvprtSelectionPages = 3,
};
enum FVPrintPageType : LONG {
    fvpptAllSelectionPages = 1,
    fvpptOddSelectionPages = 2,
    fvpptEvenSelectionPages = 3,
};
// The numbers equal the Win32 DMBIN_ codes, hence the gap at 12 and 13. Printer-specific bins
// start at 256 (DMBIN_USER), so a driver can report larger numbers than fvpskCustom.
enum FVPaperSourceKind : LONG {
    fvpskUpper = 1,
    fvpskLower = 2,
    fvpskMiddle = 3,
    fvpskManual = 4,
    fvpskEnvelope = 5,
    fvpskManualFeed = 6,
    fvpskAutomaticFeed = 7,
    fvpskTractorFeed = 8,
    fvpskSmallFormat = 9,
    fvpskLargeFormat = 10,
    fvpskLargeCapacity = 11,
    fvpskCassette = 14,
    fvpskFormSource = 15,
    fvpskCustom = 256,
};
enum FVExportType : LONG {
    fvetXLS = 1,
    fvetTXT = 2,
    fvetHTM = 3,
    fvetRTF = 4,
    fvetPDF = 5,
    fvetCSV = 6,
    fvetJPG = 7,
};
// Group header and footer are 2 and 3 here but 8 and 9 in FVSectionType, so going between the two
// takes a mapping, not a cast.
enum FVDetailGridRowType : LONG { fvgrtRecord = 1, fvgrtGroupHeader = 2, fvgrtGroupFooter = 3 };
