/*
 * Builds the printed time log as a PDF, with the name to save it under. The address's query is cut
 * down to filters the list knows, the logs are fetched page by page through timelogPage, the same
 * call that serves the list, and each becomes a table row while its duration is added to the
 * total. Labels, dates and times follow the workspace's preferences; the footer takes its name
 * from the workspace's brand.
 */
#include "timelogs/print.h"

#include "core/money.h"
#include "core/time.h"
#include "documents/document.h"
#include "documents/format.h"
#include "documents/identity.h"
#include "workspace/accounts.h"

#include <algorithm>
#include <set>

namespace fx::timelogs {
namespace {

using documents::Align;

// Equal to maxLimit in the list's listSpec. A page shorter than this is taken for the last one, so
// the two must agree.
constexpr int kPageSize = 1000;

std::string textAt(const json::value& o, std::string_view key) {
  if (!o.is_object()) return {};
  const auto* v = o.as_object().if_contains(key);
  return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

// The first non-empty value of the key; a parameter that is present but empty counts as not given.
std::string valueOf(const Query& query, std::string_view key) {
  for (const auto& [k, v] : query)
    if (k == key && !v.empty()) return v;
  return {};
}

// Decides whether the number may go into the title and the file name: 1 to 18 ASCII digits, so
// "1042" passes and "10-42" doesn't.
bool digitsOnly(const std::string& s) {
  return !s.empty() && s.size() <= 18 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The filters of the address (the selection alone when there is one), then every log in start order.
Query printQuery(const Query& query) {
  // A key missing from this set never reaches the list: the address's own page, limit and sort are
  // dropped here, before the fixed ones are added.
  static const std::set<std::string, std::less<>> kFilters{
      "userUuid", "uuid", "startDate", "endDate", "workorder", "worksheetUuid", "workorderUuid", "startTime", "endTime", "id"};
  Query out;
  if (const auto ids = valueOf(query, "ids"); !ids.empty())
    out.emplace_back("ids", ids);
  else
    for (const auto& [k, v] : query)
      if (kFilters.contains(k)) out.emplace_back(k, v);
  out.emplace_back("limit", std::to_string(kPageSize));
  out.emplace_back("sort", "startTime");
  out.emplace_back("order", "asc");
  return out;
}

std::vector<json::value> printedLogs(db::Database& db, const Principal& p, const Query& query) {
  std::vector<json::value> logs;
  const auto base = printQuery(query);
  for (int page = 1;; ++page) {
    auto q = base;
    q.emplace_back("page", std::to_string(page));
    const auto answer = timelogPage(db, p, q);
    const auto& items = answer.at("items").as_array();
    logs.insert(logs.end(), items.begin(), items.end());
    // With exactly 2000 logs, a third, empty page ends the loop.
    if (items.size() < static_cast<std::size_t>(kPageSize)) break;
  }
  return logs;
}

std::string technician(const json::value& log) {
  const auto& user = log.as_object().at("user");
  for (const auto* key : {"fullname", "username"})
    if (auto name = textAt(user, key); !name.empty()) return name;
  return "N/A";
}

}  // namespace

PrintedTimeLog timelogDocument(db::Database& db, const FileStore& files, const Principal& p, const Query& query) {
  const auto logs = printedLogs(db, p, query);
  const auto f = documents::Formats::of(workspace::preferences(db, p.accountId));
  const auto identity = documents::identityOf(workspace::brand(db, p.accountId), files);
  const auto startDate = valueOf(query, "startDate"), endDate = valueOf(query, "endDate");
  const auto number = valueOf(query, "worksheetId");
  const bool numbered = digitsOnly(number);

  const auto title = f.pick("Time Log", "Feuille de temps");
  documents::Footer footer{identity.name.empty() ? "Ferrovex" : identity.name,
                           f.pick("Printed on ", "Imprimé le ") + f.pattern(nowMs(), "DD/MM/YYYY HH:mm")};
  documents::Document doc(numbered ? title + " — #" + number : title, footer);
  doc.titleRow(title, "");
  // The period is shown only when both dates are given, though one alone still filters the logs
  // when there are no ids.
  documents::Pairs about;
  if (!startDate.empty() && !endDate.empty()) about.emplace_back(f.pick("Period", "Période"), startDate + " — " + endDate);
  if (numbered) about.emplace_back(f.pick("Work order", "Bon de travail") + ":", "#" + number);
  if (!about.empty()) doc.keyValues(about, {});

  documents::Table table;
  table.columns = {{f.pick("Technician", "Technicien"), 3},
                   {f.pick("Date", "Date"), 2},
                   {f.pick("Clock in", "Entrée"), 1.6},
                   {f.pick("Clock out", "Sortie"), 1.6},
                   {f.pick("Time", "Temps"), 1.4, Align::right}};
  Money total;
  for (const auto& log : logs) {
    const auto start = parseIso(textAt(log, "startTime")), end = parseIso(textAt(log, "endTime"));
    // An open log has no duration: it prints as zero and adds nothing to the total.
    const auto duration = Money::fromJson(log.as_object().at("duration")).value_or(Money());
    total += duration;
    table.rows.push_back({{technician(log), start ? f.date(*start) : "N/A",
                           start ? f.pattern(*start, f.timeFormat) : "N/A", end ? f.pattern(*end, f.timeFormat) : "N/A",
                           duration.fixed(2)}});
  }
  // Under a rule, the total beside the durations it sums.
  table.rows.push_back({{"", "", "", f.pick("Total", "Total") + ":", total.fixed(2) + "h"}});
  doc.table(table);

  const auto base = f.pick("time-log", "feuille-de-temps");
  // Number 1042 gives time-log-1042.pdf, or feuille-de-temps-1042.pdf in French.
  return {doc.pdf(), numbered ? base + "-" + number + ".pdf" : base + ".pdf"};
}

}  // namespace fx::timelogs
