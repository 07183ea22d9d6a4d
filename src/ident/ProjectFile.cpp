/*
 * A project file is an 80-byte header text, five counts and the project name, then one record per
 * model. SerializeProject builds the whole image in memory and WriteAll writes it in one
 * truncating write. ParseProject reads into a scratch project that replaces the caller's only when
 * every record parsed. Save and Load try the given path first and fall back to the Ui file dialog
 * when it is empty or fails.
 */
#include "ident/ProjectFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "ident/ByteIo.h"
#include "ident/PeakTable.h"

namespace zyrak::ident {

namespace {

constexpr char kMagic[] = "ZRID Library";
// Only these 12 bytes of the header are compared; the timestamp after them is skipped when
// reading.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;  // the 12 bytes compared

void PutRecord(std::vector<uint8_t>& out, const DEZ::CPixelData& m) {
  PutText(out, m.szName, DEZ::kNameSize);
  PutDouble(out, m.dStart);
  PutDouble(out, m.dEnd);
  PutDouble(out, m.dStep);
  PutInt32(out, m.nPoints);
  PutInt32(out, m.nTag);
  // Exactly pData.size() values follow, so nPoints must equal that size for ParseProject to read
  // the record back.
  for (double v : m.pData) PutDouble(out, v);
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  f.close();
  return !f.fail();
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills a tm owned by this function, so no static buffer is shared.
  localtime_r(&now, &tm);
  return tm;
}

}  // namespace

std::vector<uint8_t> SerializeProject(const DEZ::CProjectData& project, const std::tm& when) {
  char header[DEZ::kNameSize] = {};
  std::snprintf(header, sizeof header, "ZRID Library v4703 %02i/%02i/%04i   %02i:%02i:%02i", when.tm_mon + 1,
                when.tm_mday, when.tm_year + 1900, when.tm_hour, when.tm_min, when.tm_sec);
  std::vector<uint8_t> out;
  std::size_t size = kProjectHeaderSize;
  // The size is counted first so that the vector is allocated once for all the appends.
  for (const auto& m : project.lstModels) size += kModelRecordSize + 8 * m->pData.size();
  out.reserve(size);
  PutText(out, header, sizeof header);
  PutInt32(out, project.nHeaderA);
  PutInt32(out, project.nModels);
  PutInt32(out, project.nBaseModels);
  PutInt32(out, project.nScoreSlots);
  PutInt32(out, project.nHeaderB);
  PutText(out, project.strName.c_str(), DEZ::kNameSize);
  for (const auto& m : project.lstModels) PutRecord(out, *m);
  return out;
}

int32_t ParseProject(std::span<const uint8_t> bytes, DEZ::CProjectData& out) {
  if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) return -16;
  ByteReader in(bytes);
  in.Bytes(DEZ::kNameSize);
  DEZ::CProjectData p;
  p.nHeaderA = in.Int32();
  p.nModels = in.Int32();
  p.nBaseModels = in.Int32();
  p.nScoreSlots = in.Int32();
  p.nHeaderB = in.Int32();
  char name[DEZ::kNameSize];
  if (!in.Text(name, sizeof name)) return -16;
  p.strName = name;
  // Every record takes at least its fixed part, so a count the remaining bytes
  // cannot hold is refused before anything is allocated for it.
  if (!in.Ok() || p.nModels < 0 || static_cast<std::size_t>(p.nModels) > in.Remaining() / kModelRecordSize)
    return -16;
  for (int32_t k = 0; k < p.nModels; ++k) {
    auto m = std::make_unique<DEZ::CPixelData>();
    if (!in.Text(m->szName, sizeof m->szName)) return -16;
    m->dStart = in.Double();
    m->dEnd = in.Double();
    m->dStep = in.Double();
    m->nPoints = in.Int32();
    m->nTag = in.Int32();
    // Each point takes 8 bytes, so a count above Remaining() / 8 is refused before resize
    // allocates for it.
    if (!in.Ok() || m->nPoints < 0 || static_cast<std::size_t>(m->nPoints) > in.Remaining() / 8) return -16;
    m->pData.resize(static_cast<std::size_t>(m->nPoints));
    for (double& v : m->pData) v = in.Double();
    p.lstModels.push_back(std::move(m));
  }
  if (!in.Ok()) return -16;
  // dScores is not in the file, so the caller's scores are carried into the parsed project before
  // it replaces out.
  p.dScores = out.dScores;
  out = std::move(p);
  return 1;
}

int32_t SaveProject(const DEZ::CProjectData& project, std::string_view path, Ui& ui) {
  // An empty project is refused before any file or dialog is touched.
  if (project.nModels < 1) return -4;
  const auto bytes = SerializeProject(project, LocalNow());
  // A failed write to the given path falls back to the dialog; -2 comes only from a failed write
  // to the chosen file.
  if (!path.empty() && WriteAll(std::string(path), bytes)) return 1;
  const auto chosen = ui.FileDialog(true, kProjectFilter, kProjectExtension);
  if (!chosen) return -1;
  return WriteAll(*chosen, bytes) ? 1 : -2;
}

int32_t LoadProject(DEZ::CProjectData& project, std::string_view path, Ui& ui) {
  // The project is emptied first, so on -1, -2 or -16 the caller has no models left, though the
  // header fields and name remain.
  project.Clear();
  std::optional<std::vector<uint8_t>> bytes;
  if (!path.empty()) bytes = ReadFileBytes(std::string(path), kMaxProjectFileBytes);
  if (!bytes) {
    const auto chosen = ui.FileDialog(false, kProjectFilter, kProjectExtension);
    if (!chosen) return -1;
    bytes = ReadFileBytes(*chosen, kMaxProjectFileBytes);
    if (!bytes) return -2;
  }
  return ParseProject(*bytes, project);
}

}  // namespace zyrak::ident
