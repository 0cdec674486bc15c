#pragma once
// Who is calling, once the access token has been checked, and what a person may do in a workspace.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fx {

// Stored and sent as its name (`permissionFlags`). Compared by rank, never as text.
enum class Role { GUEST, CLIENT, USER, EMPLOYEE, ADMINISTRATOR, FULL_ADMIN };

// The role of a name; nothing for a name no role has.
std::optional<Role> roleFromName(std::string_view name);
// A stored name; an unknown one (an older row) counts as the least role.
Role roleOrGuest(std::string_view name);
std::string_view roleName(Role r);
// FULL_ADMIN above ADMINISTRATOR above EMPLOYEE above the rest (which rank alike).
int rank(Role r);
inline bool isAdmin(Role r) { return rank(r) >= rank(Role::ADMINISTRATOR); }

struct Principal {
  std::int64_t userId = 0;
  std::string userUuid;
  std::int64_t accountId = 0;
  std::string accountUuid;
  Role role = Role::GUEST;
  std::int64_t sessionId = 0;
};

}  // namespace fx
