/*
 * Cuts route patterns and request paths into segments the same way, then compares them one by one.
 * Routes are stored already cut, and a lookup scans the whole table with one shared scoring
 * function. A match holds a pointer into the route vector, so routes must not be added while a
 * match is in use.
 */
#include "http/router.h"

#include <algorithm>
#include <stdexcept>

namespace fx::http {

// Empty segments are dropped: /views//a/ and views/a both give {views, a}, and / gives an empty
// list.
std::vector<std::string> splitPath(std::string_view path) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    const auto j = path.find('/', i);
    const auto end = j == std::string_view::npos ? path.size() : j;
    if (end > i) out.emplace_back(path.substr(i, end - i));
    i = end;
  }
  return out;
}

namespace {
bool isParam(const std::string& seg) { return seg.size() > 2 && seg.front() == '{' && seg.back() == '}'; }

// Score of a path match: one bit per literal segment, earlier segments weigh more; -1 when no match.
long long score(const Route& r, const std::vector<std::string>& segs) {
  if (r.segments.size() != segs.size()) return -1;
  long long s = 0;
  for (std::size_t i = 0; i < segs.size(); ++i) {
    // For /views/reorder, a pattern of two literals scores binary 11 = 3 and /views/{uuid} scores
    // 10 = 2. Parameters alone score 0, which still counts as a match.
    s <<= 1;
    if (isParam(r.segments[i])) continue;
    if (r.segments[i] != segs[i]) return -1;
    s |= 1;
  }
  return s;
}
}  // namespace

void Router::add(std::string method, std::string pattern, Handler h, Access access, std::size_t maxBody) {
  Route r{std::move(method), pattern, splitPath(pattern), std::move(h), access, maxBody};
  // Parameter names are ignored, so /views/{id} clashes with /views/{uuid} under one method.
  // Otherwise both would score the same and match() would keep whichever was added first.
  auto sameShape = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i] && !(isParam(a[i]) && isParam(b[i]))) return false;
    return true;
  };
  for (const auto& existing : routes_)
    if (existing.method == r.method && sameShape(existing.segments, r.segments))
      throw std::logic_error("duplicate route " + r.method + " " + pattern);
  routes_.push_back(std::move(r));
}

Match Router::match(std::string_view method, std::string_view path) const {
  const auto segs = splitPath(path);
  Match m;
  long long best = -1;
  for (const auto& r : routes_) {
    const auto s = score(r, segs);
    if (s < 0) continue;
    if (r.method != method) {
      m.pathKnown = true;
      continue;
    }
    if (s > best) {
      best = s;
      m.route = &r;
    }
  }
  if (m.route) {
    for (std::size_t i = 0; i < segs.size(); ++i)
      if (isParam(m.route->segments[i]))
        m.params.emplace(m.route->segments[i].substr(1, m.route->segments[i].size() - 2), segs[i]);
  }
  return m;
}

std::vector<std::string> Router::methods(std::string_view path) const {
  const auto segs = splitPath(path);
  std::vector<std::string> out;
  for (const auto& r : routes_)
    if (score(r, segs) >= 0 && std::find(out.begin(), out.end(), r.method) == out.end()) out.push_back(r.method);
  return out;
}

}  // namespace fx::http
