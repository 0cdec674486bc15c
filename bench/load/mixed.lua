-- Mixed reads and writes from several workspaces, for wrk. Each request signs in as the next
-- workspace in turn and does one action drawn from the weights below. Every write the server
-- acknowledges is written to LOAD_ACK_DIR/acks-<thread>.txt ("view", "pin" or "customer" and the
-- record's uuid) so that it can be looked for in the database afterwards.
local tokens = {}
for t in string.gmatch(os.getenv("LOAD_TOKENS") or "", "[^,]+") do tokens[#tokens + 1] = t end
local ackDir = os.getenv("LOAD_ACK_DIR") or "."

local actions = {
  {weight = 4, name = "GET /account/preferences"},
  {weight = 3, name = "GET /customers?page=1&limit=20&sort=fullname"},
  {weight = 2, name = "GET /auth/validate"},
  {weight = 2, name = "GET /accounts"},
  {weight = 1, name = "GET /search?q=tre"},
  {weight = 1, name = "GET /views"},
  {weight = 4, name = "POST /views"},
  {weight = 2, name = "PATCH pin"},
  {weight = 1, name = "POST /customers"},
}
local totalWeight = 0
for _, a in ipairs(actions) do totalWeight = totalWeight + a.weight end

-- Main state: one entry per thread, read back in done().
local threads = {}
function setup(thread)
  thread:set("threadId", #threads + 1)
  table.insert(threads, thread)
end

-- Thread state.
local counter, unpinned, acks = 0, {}, nil
s2xx, s4xx, s5xx, acked = 0, 0, 0, 0

function init(args)
  math.randomseed(threadId * 7919)
  acks = io.open(ackDir .. "/acks-" .. threadId .. ".txt", "w")
end

local function pick()
  local r = math.random(totalWeight)
  for _, a in ipairs(actions) do
    r = r - a.weight
    if r <= 0 then return a.name end
  end
end

function request()
  counter = counter + 1
  local w = (counter % #tokens) + 1
  local headers = {["Authorization"] = "Bearer " .. tokens[w], ["Content-Type"] = "application/json"}
  local action = pick()
  if action == "PATCH pin" then
    local view = table.remove(unpinned)
    if view then
      headers["Authorization"] = "Bearer " .. tokens[view.w]
      return wrk.format("PATCH", "/api/views/" .. view.uuid .. "/pin", headers, '{"pinned":true}')
    end
    action = "POST /views"
  end
  if action == "POST /views" then
    local body = string.format('{"name":"load w%d t%d n%d","route":"/load","params":{"page":%d}}', w, threadId, counter, counter)
    return wrk.format("POST", "/api/views", headers, body)
  elseif action == "POST /customers" then
    -- A mobile number of its own in the workspace: thread and counter make it unique.
    local body = string.format('{"fullname":"Load %d-%d","mobile":"5%02d%07d"}', threadId, counter, threadId, counter % 10000000)
    return wrk.format("POST", "/api/customers", headers, body)
  end
  local method, path = action:match("(%u+) (.+)")
  return wrk.format(method, "/api" .. path, headers)
end

function response(status, headers, body)
  if status >= 500 then s5xx = s5xx + 1 elseif status >= 400 then s4xx = s4xx + 1 else s2xx = s2xx + 1 end
  if status == 201 and body then
    local uuid = body:match('"uuid":"([0-9a-f%-]+)"')
    local w = body:match('"name":"load w(%d+) ')
    if uuid and w then
      acks:write("view ", uuid, "\n")
      table.insert(unpinned, {uuid = uuid, w = tonumber(w)})
      acked = acked + 1
    elseif uuid and body:find('"mobile"', 1, true) then
      acks:write("customer ", uuid, "\n")
      acked = acked + 1
    end
  elseif status == 200 and body and body:sub(1, 1) == "{" and body:find('"route":"/load"', 1, true) and
         body:find('"pinned":true', 1, true) then
    acks:write("pin ", body:match('"uuid":"([0-9a-f%-]+)"'), "\n")
    acked = acked + 1
  end
  acks:flush()
end

function done(summary, latency, requests)
  local t = {s2xx = 0, s4xx = 0, s5xx = 0, acked = 0}
  for _, thread in ipairs(threads) do
    for k in pairs(t) do t[k] = t[k] + thread:get(k) end
  end
  local e = summary.errors
  io.write(string.format("LOAD requests=%d seconds=%.3f p50_ms=%.3f p99_ms=%.3f s2xx=%d s4xx=%d s5xx=%d acked=%d socket_errors=%d\n",
    summary.requests, summary.duration / 1e6, latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    t.s2xx, t.s4xx, t.s5xx, t.acked, e.connect + e.read + e.write + e.timeout))
end
