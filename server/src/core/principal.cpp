/*
 * Maps roles to and from their names through one table and orders them by a separate ranking, so a
 * new role needs a row in the table and, if it stands above the lowest, a case in rank.
 */
#include "core/principal.h"

#include <array>
#include <utility>

namespace fx {
namespace {
constexpr std::array<std::pair<Role, std::string_view>, 6> kNames{{
    {Role::GUEST, "GUEST"},
    {Role::CLIENT, "CLIENT"},
    {Role::USER, "USER"},
    {Role::EMPLOYEE, "EMPLOYEE"},
    {Role::ADMINISTRATOR, "ADMINISTRATOR"},
    {Role::FULL_ADMIN, "FULL_ADMIN"},
}};
}  // namespace

std::optional<Role> roleFromName(std::string_view name) {
  for (const auto& [role, text] : kNames)
    if (text == name) return role;
  return std::nullopt;
}

Role roleOrGuest(std::string_view name) { return roleFromName(name).value_or(Role::GUEST); }

std::string_view roleName(Role r) {
  for (const auto& [role, text] : kNames)
    if (role == r) return text;
  return "GUEST";
}

// The enum's own order does not count: GUEST, CLIENT and USER all rank 0.
int rank(Role r) {
  switch (r) {
    case Role::FULL_ADMIN: return 3;
    case Role::ADMINISTRATOR: return 2;
    case Role::EMPLOYEE: return 1;
    default: return 0;
  }
}

}  // namespace fx
