// The store as a spreadsheet a person can check field by field: one sheet of PIN players, one of
// non-PIN players per course, the last plays and the build and cabinet it came from.
#include "game/ghost/clGhostManagerPimpl.h"

#include "common/clConfig.h"
#include "common/clExcelXMLExporter.h"
#include "game/CarParts.h"
#include "game/clGame.h"
#include "game/clGameSettings.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostSheetTable.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

namespace {

using tTitle = tGhostSheetTitle;

// Writes the whole ghost store into one Excel XML workbook. dump() defines the styles, fills a
// fresh clGhostSheetTable for each sheet, hands the finished sheet to the exporter and saves the
// workbook at the end. Each title pairs a readable heading with the place its value comes from.
// PinRow and NonPinRow emit their cells purely by position, so a title that is added, dropped or
// moved needs the same change in the matching row function. The small helpers before them turn
// ids, dates, names and packed parts into cell text.
char const* const FONT = "ss:FontName=\"ＭＳ Ｐゴシック\" x:CharSet=\"128\" x:Family=\"Modern\" ss:Size=\"11\"";

// The 14 fixed columns, in the order in which PinRow writes its first 14 cells. The columns per
// course and per car follow from PinExtraTitles.
tTitle const PIN_TITLES[] = {
    {"ファイル", "GetGhostFileName(...)"},
    {"バージョン", "m_header.m_version"},
    {"プレイヤーID", "m_header.m_id"},
    {"PIN", "m_pin"},
    {"プレイした回数", "m_history.m_count"},
    {"最終プレイ日時", "m_history.m_date"},
    {"前回使用車種", "m_history.m_car"},
    {"コンティニューしたかどうか", "m_history.m_check"},
    {"友達総数", "m_mate_sum"},
    {"抽出の寿命", "m_life_time"},
    {"写真使用許諾", "m_photo.m_active"},
    {"一度でも撮影したか", "m_photo.m_make"},
    {"写真ファイル名", "GetPhotoFileName(...)"},
    {"ダミーＩＤ", "m_dummy"},
};

// Must stay in step with the 14 cells of NonPinRow. A record here belongs to one course, so skill,
// time and trail are single columns instead of a group per course.
tTitle const NON_PIN_TITLES[] = {
    {"ファイル", "GetGhostFileName(...)"},
    {"バージョン", "m_header.m_version"},
    {"プレイヤーID", "m_header.m_id"},
    {"最終プレイ日時", "m_history.m_date"},
    {"前回使用車種", "m_history.m_car"},
    {"コンティニューしたかどうか", "m_history.m_check"},
    {"抽出の寿命", "m_life_time"},
    {"写真使用許諾", "m_photo.m_active"},
    {"一度でも撮影したか", "m_photo.m_make"},
    {"写真ファイル名", "GetPhotoFileName(...)"},
    {"スキル値", "m_trail.m_skill"},
    {"タイム", "m_trail.m_time"},
    {"トレイル名", "GetTrailFileName(...)"},
    {"ボディカラー", "m_custom.m_dress.m_color"},
};

// Matches the five cells written in dump()'s last-play loop. The first column shows the course
// name made from the map key, not the key itself.
tTitle const LAST_PLAY_TITLES[] = {
    {"生成されたステージ", "map->first"},
    {"参照先ID", "m_id"},
    {"PIN使用プレイヤーか", "m_is_player"},
    {"分身データを作成したPCB ID", "m_pcb"},
    {"保存した日付", "m_date"},
};

tTitle const STATUS_TITLES[] = {
    {"ROMバージョン", "clConfig::getVersionString()"},
    {"ROMリビジョン", "clConfig::getRevisionString()"},
    {"ROM生成日時", "clConfig::getReleaseDate()"},
    {"S/N", "clTestMode::GetCabinetSerial()"},
    {"出力日時", "clDateTime"},
};

// The format must hold exactly one %s. Text beyond 127 bytes is cut by snprintf, which still
// terminates the buffer.
std::string Format(char const* format, char const* text) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, text);
    return buffer;
}

// The same for one %d; the titles use it for zero-based array subscripts.
std::string Format(char const* format, int value) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Works for types with an ordinary stream operator, such as the record dates.
template <class tValue>
std::string Text(tValue const& value) {
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

// clGhostId is written with the id on the left of the operator and the stream on the right, so
// Text() cannot be used for it.
std::string IdText(clGhostId const& id) {
    std::ostringstream stream;
    id << stream;
    return stream.str();
}

std::string CarName(int car) {
    return clGame::GetCarIdName(static_cast<enGameCarId>(car));
}

std::string CourseName(int course) {
    return clGame::GetCourseName(static_cast<enGameCourseId>(course));
}

// The field of the packed parts word at bit shift, width bits wide.
int DressField(uint32_t dress, int shift, int width) {
    // The width must stay below 32 for the mask to be valid. With dress 0x1A5, shift 4 and width
    // 3, the shift gives 0x1A and the mask 7 leaves 2.
    return static_cast<int>((dress >> shift) & ((1u << width) - 1u));
}

// The fields lie side by side without gaps: color in bits 0-3, aero 4-6, fin 7-9, wing 10-12,
// bonnet 13-16, vinyl 17-21 and wheel 22-26. Bits 27-31 are not shown. The shifts and widths must
// agree with the code that packs the word.
std::string PartsText(uint32_t dress) {
    return std::string("Aero:") + CarParts::GetAeroIdName(DressField(dress, 4, 3)) +
           " Fin:" + CarParts::GetFinIdName(DressField(dress, 7, 3)) +
           " Wing:" + CarParts::GetWingIdName(DressField(dress, 10, 3)) +
           " Bonnet:" + CarParts::GetBonnetIdName(DressField(dress, 13, 4)) +
           " Color:" + CarParts::GetBodyColorIdName(DressField(dress, 0, 4)) +
           " Vinyl:" + CarParts::GetVinylIdName(DressField(dress, 17, 5)) +
           " Wheel:" + CarParts::GetWheelIdName(DressField(dress, 22, 5));
}

// The digits up to the first unset one.
std::string PinText(tGhostPin const& pin) {
    std::string text;
    for (auto const& digit : pin) {
        // A negative digit means unset and ends the text even if set digits follow: 1, 2, -1, 4
        // gives "12", and a PIN that starts unset gives an empty text.
        if (digit.get() < 0) break;
        text += std::to_string(digit.get());
    }
    return text;
}

// Without current settings the cell says so in words, so the dump still completes.
std::string SerialText() {
    clGameSettings const* const settings = clGameSettings::Current();
    return settings != nullptr ? std::to_string(settings->GetCabinetSerial()) : std::string("unavailable");
}

// Builds 36 titles, three for each of four courses and then three for each of eight cars. PinRow
// repeats this nesting and order. Names are looked up with the ids from 1, while the field texts
// show the subscript from 0, so car 1 is headed m_custom[0].
std::vector<std::pair<std::string, std::string>> PinExtraTitles() {
    std::vector<std::pair<std::string, std::string>> titles;
    for (int course = 1; course <= 4; ++course) {
        std::string const name = CourseName(course);
        titles.emplace_back(Format("スキル値：%s", name.c_str()), Format("m_trail[%d].m_skill", course - 1));
        titles.emplace_back(Format("タイム：%s", name.c_str()), Format("m_trail[%d].m_time", course - 1));
        titles.emplace_back(Format("トレイル名：%s", name.c_str()), "GetTrailFileName(...)");
    }
    for (int car = 1; car <= 8; ++car) {
        std::string const name = CarName(car);
        titles.emplace_back(Format("使用回数：%s", name.c_str()), Format("m_custom[%d].m_count", car - 1));
        titles.emplace_back(Format("カスタム進行度：%s", name.c_str()), Format("m_custom[%d].m_progress", car - 1));
        titles.emplace_back(Format("カスタムパーツ：%s", name.c_str()), Format("m_custom[%d].m_dress", car - 1));
    }
    return titles;
}

void PinRow(clGhostSheetTable& table, stGhostPinPlayerData const& r) {
    clGhostId const& id = r.GetId();
    table.DataRow();
    // A PIN player has one record file and one photo for all courses, hence enGameCourseId_None;
    // only the trail names below take a real course.
    table.TextCell(nsGhostData::GetGhostFileName(id, enGameCourseId_None));
    table.NumberCell(static_cast<int>(r.m_header.m_version));
    table.TextCell(IdText(id));
    table.TextCell(PinText(r.m_pin), "     ");
    table.NumberCell(static_cast<int>(r.m_history.m_count.get()));
    table.TextCell(Text(r.m_history.m_date));
    table.TextCell(CarName(r.m_history.m_car.get()));
    table.NumberCell(r.m_history.m_check);
    char mates[64];
    // The first number counts dummies and the second leaves them out, as in "12(exclude dummy:9)".
    // Two ints at their longest need 38 characters, so the buffer holds any values.
    std::snprintf(mates, sizeof mates, "%d(exclude dummy:%d)", r.GetMateSum(false), r.GetMateSum(true));
    table.TextCell(mates);
    table.NumberCell(static_cast<int>(r.m_life_time.get()));
    table.NumberCell(r.m_photo.m_active);
    table.NumberCell(r.m_photo.m_make);
    table.TextCell(nsGhostData::GetPhotoFileName(id, enGameCourseId_None));
    table.TextCell(IdText(r.m_dummy));
    for (int course = 1; course <= 4; ++course) {
        stGhostTrail const& trail = r.m_trail[static_cast<size_t>(course - 1)];
        table.NumberCell(static_cast<int>(trail.m_skill.get()));
        table.NumberCell(trail.m_time);
        table.TextCell(nsGhostData::GetTrailFileName(id, static_cast<enGameCourseId>(course)));
    }
    // Three cells for each element of m_custom, so the array length has to match the eight cars
    // titled in PinExtraTitles.
    for (stGhostCustom const& custom : r.m_custom) {
        table.NumberCell(custom.m_count);
        table.NumberCell(static_cast<int>(custom.m_progress.get()));
        table.TextCell(PartsText(custom.m_dress));
    }
    table.EndRow();
}

// The course comes from the caller because it is the map that tells it; the record, photo and
// trail names all depend on it.
void NonPinRow(clGhostSheetTable& table, stGhostNonPinPlayerData const& r, enGameCourseId course) {
    clGhostId const& id = r.GetId();
    table.DataRow();
    table.TextCell(nsGhostData::GetGhostFileName(id, course));
    table.NumberCell(static_cast<int>(r.m_header.m_version));
    table.TextCell(IdText(id));
    table.TextCell(Text(r.m_history.m_date));
    table.TextCell(CarName(r.m_history.m_car.get()));
    table.NumberCell(r.m_history.m_check);
    table.NumberCell(static_cast<int>(r.m_life_time.get()));
    table.NumberCell(r.m_photo.m_active);
    table.NumberCell(r.m_photo.m_make);
    table.TextCell(nsGhostData::GetPhotoFileName(id, course));
    table.NumberCell(static_cast<int>(r.m_trail.m_skill.get()));
    table.NumberCell(r.m_trail.m_time);
    table.TextCell(nsGhostData::GetTrailFileName(id, course));
    // Of the packed word only the body color, bits 0-3, is shown for these players.
    table.TextCell(CarParts::GetBodyColorIdName(DressField(r.m_custom.m_dress, 0, 4)));
    table.EndRow();
}

std::string StyleBody(std::initializer_list<std::string> lines) {
    std::string body;
    for (std::string const& line : lines) body += line + "\n";
    return body;
}

}  // namespace

// Returns 1 when the workbook was written, and 0 for a null path or a failed write. The store is
// only read.
int clGhostManager::dump(char const* path, bool synced) const {
    if (path == nullptr) return 0;
    clExcelXMLExporter workbook;
    workbook.SetHeader(clExcelXMLExporter::stHeader{clDateTime(), "dev", "dev", "OKG", "1.0"});
    // Being a std::string, this lets the concatenations below start from a literal; two plain
    // character pointers could not be added.
    std::string const font = FONT;
    // In this format the style named Default applies to cells that name no style of their own.
    workbook.AddStyle("Default", StyleBody({"   <Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Center\"/>",
                                            "   <Borders/>", "   <Font " + font + "/>", "   <Interior/>",
                                            "   <NumberFormat/>", "   <Protection/>"}));
    workbook.AddStyle("s21", StyleBody({"   <Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Center\"/>",
                                        "   <Font " + font + " ss:Bold=\"1\"/>",
                                        "   <Interior ss:Color=\"#CCFFFF\" ss:Pattern=\"Solid\"/>"}));

    clGhostSheetTable pins;
    pins.Headers(PIN_TITLES, PinExtraTitles());
    for (auto const& entry : m_pimpl->m_pin_player) PinRow(pins, entry.second);
    workbook.AddSheet("Use PIN", pins.Finish());

    // Every course gets its sheet, even with no players, in which case it holds the headers alone.
    for (int course = 1; course <= COURSES; ++course) {
        clGhostSheetTable sheet;
        sheet.Headers(NON_PIN_TITLES);
        for (auto const& entry : m_pimpl->m_non_pin_player[static_cast<size_t>(course - 1)]) {
            NonPinRow(sheet, entry.second, static_cast<enGameCourseId>(course));
        }
        workbook.AddSheet(Format("Not Use PIN-%s", CourseName(course).c_str()), sheet.Finish());
    }

    clGhostSheetTable lastPlays;
    lastPlays.Headers(LAST_PLAY_TITLES);
    for (auto const& entry : m_pimpl->m_last_play) {
        stGhostLastPlayData const& r = entry.second;
        lastPlays.DataRow();
        // The map key is a course index from 0 while course ids start at 1, so key 0 becomes
        // course 1. A course without an entry has no row.
        lastPlays.TextCell(CourseName(entry.first + 1));
        lastPlays.TextCell(IdText(r.m_id));
        lastPlays.NumberCell(r.m_is_player);
        lastPlays.NumberCell(static_cast<int>(r.m_pcb.get()));
        lastPlays.TextCell(Text(r.m_date));
        lastPlays.EndRow();
    }
    workbook.AddSheet("Last Play", lastPlays.Finish());

    clGhostSheetTable status;
    status.Headers(STATUS_TITLES);
    status.DataRow();
    status.TextCell(clConfig::getVersionString());
    status.TextCell(clConfig::getRevisionString());
    status.TextCell(clConfig::getReleaseDate());
    status.TextCell(SerialText());
    // The clock is read again here, so this time can be slightly later than the one in the
    // workbook header.
    status.TextCell(clDateTime().toString());
    status.EndRow();
    workbook.AddSheet("Output Status", status.Finish());

    return workbook.Dump(path, synced) ? 1 : 0;
}
