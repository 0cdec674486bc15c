#pragma once
// The people of a workspace: invitations, profiles, passwords, pictures, removals, and the deletion of
// the whole workspace. Who may do what: a user manages themselves; administrators manage other users
// whose role is not above their own; nobody raises their own role; a workspace always keeps one
// FULL_ADMIN; only a FULL_ADMIN deletes the workspace.
#include "auth/service.h"
#include "core/file_store.h"
#include "core/json.h"
#include "http/multipart.h"

namespace fx::auth::team {

json::object list(AuthDeps& d, std::int64_t accountId);
json::object get(AuthDeps& d, const Principal& p, const std::string& uuid);
json::object invite(AuthDeps& d, const Principal& p, const json::value& body);
// The whole record (PUT) or some fields (PATCH); a password in the body is changed too.
json::object update(AuthDeps& d, const Principal& p, const std::string& uuid, const json::value& body, bool partial);
void remove(AuthDeps& d, const Principal& p, const std::string& uuid);
json::object setPicture(AuthDeps& d, FileStore& files, const Principal& p, const std::string& uuid,
                        const http::Form& form);
json::object deletionStats(AuthDeps& d, const Principal& p);
// Every record and file of the caller's workspace, and nothing of any other.
void deleteWorkspace(AuthDeps& d, FileStore& files, const Principal& p);

}  // namespace fx::auth::team
