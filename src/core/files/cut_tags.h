// The tag numbers of every record a CUT file holds, in one place: two records that share a
// number do so here, on purpose and with the reason beside it, never by a second definition.
#pragma once

#include <cstdint>

namespace morvik {

// The file's containers: the layer list and the object list with its extents.
inline constexpr std::uint16_t kTagLayerList = 256;
inline constexpr std::uint16_t kTagLayerCount = 257;
inline constexpr std::uint16_t kTagObjectList = 768;
inline constexpr std::uint16_t kTagObjectCount = 769;
inline constexpr std::uint16_t kTagExtMin = 770;
inline constexpr std::uint16_t kTagExtMax = 771;
inline constexpr std::uint16_t kTagLimMin = 772;
inline constexpr std::uint16_t kTagLimMax = 773;

// A layer record.
inline constexpr std::uint16_t kTagLayer = 512;
inline constexpr std::uint16_t kTagLayerName = 513;
inline constexpr std::uint16_t kTagLayerColourIndex = 514;
inline constexpr std::uint16_t kTagLayerColour = 515;
inline constexpr std::uint16_t kTagLayerOn = 516;

// An object record: the items every kind has.
inline constexpr std::uint16_t kTagObject = 1024;
inline constexpr std::uint16_t kTagKind = 1025;
inline constexpr std::uint16_t kTagLayerIndex = 1026;
inline constexpr std::uint16_t kTagColourNumber = 1027;
inline constexpr std::uint16_t kTagObjectColour = 1028;
inline constexpr std::uint16_t kTagEnabled = 1029;
inline constexpr std::uint16_t kTagObjectReversed = 1030;
inline constexpr std::uint16_t kTagDeleted = 1031;
inline constexpr std::uint16_t kTagItemNumber = 1032;
inline constexpr std::uint16_t kTagObjectDivided = 1049;

// An object record: the items of the kinds. Every point of every kind is a 1034, and the
// polyline and the spline share the flags tag.
inline constexpr std::uint16_t kTagPoint = 1034;
inline constexpr std::uint16_t kTagVertexCount = 1035;
inline constexpr std::uint16_t kTagVertex = 1036;
inline constexpr std::uint16_t kTagControlCount = 1037;
inline constexpr std::uint16_t kTagControlPoint = 1038;
inline constexpr std::uint16_t kTagFitCount = 1039;
inline constexpr std::uint16_t kTagFitPoint = 1040;
inline constexpr std::uint16_t kTagKnotCount = 1041;
inline constexpr std::uint16_t kTagKnot = 1042;
inline constexpr std::uint16_t kTagRadius = 1043;
// An arc's angles and an ellipse's parameters are one tag, told apart by the record's kind.
inline constexpr std::uint16_t kTagAngle = 1044;
inline constexpr std::uint16_t kTagParam = kTagAngle;
inline constexpr std::uint16_t kTagRatio = 1045;
inline constexpr std::uint16_t kTagFlags = 1046;
inline constexpr std::uint16_t kTagDegree = 1047;
inline constexpr std::uint16_t kTagTolerance = 1048;

// The settings bundle: a marker in front of each record it holds.
inline constexpr std::uint16_t kTagSettings = 1536;
inline constexpr std::uint16_t kTagCutSpecification = 1537;
inline constexpr std::uint16_t kTagOutputSettings = 1538;
inline constexpr std::uint16_t kTagSortSettings = 1539;
inline constexpr std::uint16_t kTagCutOrder = 1540;

// The condition assignment (cut specification) record.
inline constexpr std::uint16_t kTagSpecification = 1792;
inline constexpr std::uint16_t kTagCutMethod = 1793;
inline constexpr std::uint16_t kTagColourRows = 1794;
inline constexpr std::uint16_t kTagLayerRows = 1795;
inline constexpr std::uint16_t kTagDefaultSettingName = 1796;

// A layer or colour row of the condition assignment.
inline constexpr std::uint16_t kTagRow = 2816;
inline constexpr std::uint16_t kTagRowKey = 2817;
inline constexpr std::uint16_t kTagRowName = 2818;
inline constexpr std::uint16_t kTagRowColour = 2819;
inline constexpr std::uint16_t kTagRowChecked = 2820;
inline constexpr std::uint16_t kTagRowSlots = 2821;

// The output settings record. Its group tag is the cutting order's as well: a reader knows
// which record follows from the bundle's marker in front of it (1538 or 1540).
inline constexpr std::uint16_t kTagOutputRecord = 2560;
inline constexpr std::uint16_t kTagPrinterName = 2049;
inline constexpr std::uint16_t kTagDriverName = 2050;
inline constexpr std::uint16_t kTagPortName = 2051;
inline constexpr std::uint16_t kTagMediaName = 2052;
inline constexpr std::uint16_t kTagMediaSize = 2053;
inline constexpr std::uint16_t kTagCopies = 2054;
inline constexpr std::uint16_t kTagDataSizeMode = 2055;
inline constexpr std::uint16_t kTagRotation = 2056;
inline constexpr std::uint16_t kTagOffsetOn = 2057;
inline constexpr std::uint16_t kTagOffsetX = 2058;
inline constexpr std::uint16_t kTagOffsetY = 2059;
inline constexpr std::uint16_t kTagCutFrameOn = 2060;
inline constexpr std::uint16_t kTagCutFrameDistance = 2061;
inline constexpr std::uint16_t kTagFeedOn = 2062;
inline constexpr std::uint16_t kTagFeedFromEnd = 2063;
inline constexpr std::uint16_t kTagFeedLength = 2064;
inline constexpr std::uint16_t kTagTilingOn = 2065;
inline constexpr std::uint16_t kTagFirstPage = 2066;
inline constexpr std::uint16_t kTagLastPage = 2067;
inline constexpr std::uint16_t kTagOverlap = 2068;
inline constexpr std::uint16_t kTagMatrixOn = 2069;
inline constexpr std::uint16_t kTagVerticalLines = 2070;
inline constexpr std::uint16_t kTagVerticalMargin = 2071;
inline constexpr std::uint16_t kTagHorizontalRows = 2072;
inline constexpr std::uint16_t kTagHorizontalMargin = 2073;
inline constexpr std::uint16_t kTagScalePercent = 2074;

// The job options record (overcut and weeding). It follows the settings bundle, outside it:
// a reader that does not know it stops after the bundle and never reads it.
inline constexpr std::uint16_t kTagJobOptions = 3584;
inline constexpr std::uint16_t kTagOvercutOn = 3585;
inline constexpr std::uint16_t kTagOvercutLength = 3586;
inline constexpr std::uint16_t kTagWeedBorderOn = 3587;
inline constexpr std::uint16_t kTagWeedBorderDistance = 3588;
inline constexpr std::uint16_t kTagWeedLinesOn = 3589;
inline constexpr std::uint16_t kTagWeedLineSpacing = 3590;
inline constexpr std::uint16_t kTagWeedClearance = 3591;

// The travel search options of the sort settings, a record of their own after the settings
// bundle (and after the job options when there are any), for the same reason: the sort
// settings record's reader refuses items it does not know.
inline constexpr std::uint16_t kTagTravelOptions = 3840;
inline constexpr std::uint16_t kTagOptimiseTravel = 3841;
inline constexpr std::uint16_t kTagTravelSeconds = 3842;

// The sort settings record.
inline constexpr std::uint16_t kTagSort = 2304;
inline constexpr std::uint16_t kTagSortMode = 2305;
inline constexpr std::uint16_t kTagSpacing = 2306;
inline constexpr std::uint16_t kTagChainLine = 2307;
inline constexpr std::uint16_t kTagGroupPriority = 2308;

// The cutting order record, its groups and their items.
inline constexpr std::uint16_t kTagOrder = kTagOutputRecord;
inline constexpr std::uint16_t kTagGroupCount = 2561;
inline constexpr std::uint16_t kTagRemoved = 2562;
inline constexpr std::uint16_t kTagOrderGroup = 3072;
inline constexpr std::uint16_t kTagItemCount = 3073;
inline constexpr std::uint16_t kTagItem = 3328;
inline constexpr std::uint16_t kTagObjectIndex = 3329;
inline constexpr std::uint16_t kTagItemReversed = 3330;
inline constexpr std::uint16_t kTagItemJoined = 3331;
inline constexpr std::uint16_t kTagItemDivided = 3332;

}  // namespace morvik
