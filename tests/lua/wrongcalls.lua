-- Calls every engine function that scripts can reach with no arguments and with one argument of
-- each kind, then the methods of every class that some call gave an object of on that object,
-- with one such argument after it. Each call may succeed or raise a Lua error; it must never crash the program.
-- Runs as init.lua in a throwaway work and user directory; writes its report to wrongcalls.txt.

-- dofiles() runs the scripts of the root directory, this one among them.
if walking then return end
walking = true

-- Functions that are never called, and why.
local exempt = {
  ['g_app.exit'] = 'ends the program',
  ['g_app.restart'] = 'starts the program again in a new process',
  ['g_logger.fatal'] = 'ends the program',
  ['g_modules.ensureModuleLoaded'] = 'ends the program when the module cannot be loaded, as no module here can',
  ['g_platform.spawnProcess'] = 'starts a process',
  ['g_platform.openUrl'] = 'starts the desktop\'s browser',
  ['g_platform.openDir'] = 'starts the desktop\'s file manager',
  ['g_platform.killProcess'] = 'ends other processes (a pid of 0 or -1 names whole process groups)',
  ['g_proxy.addProxy'] = 'connects to the host named by its argument, which need not be a loopback address',
  ['Protocol.connect'] = 'connects to the host named by its argument, which need not be a loopback address',
}

local report = io.open('wrongcalls.txt', 'w')
local function note(...)
  report:write(table.concat({...}), '\n')
  report:flush()
end

-- The callable behind every native function is a userdata whose metatable holds only __gc.
local function isNative(f)
  if type(f) ~= 'function' or debug.getinfo(f, 'S').what ~= 'C' then return false end
  local _, holder = debug.getupvalue(f, 1)
  local mt = type(holder) == 'userdata' and getmetatable(holder)
  return type(mt) == 'table' and mt.__gc ~= nil and next(mt, next(mt)) == nil
end

local function isHostFunction(f)
  return type(f) == 'function' and debug.getinfo(f, 'S').what == 'C'
end

local targets = {}
local function add(name, f)
  if exempt[name] then
    note('exempt ', name, ': ', exempt[name])
  else
    table.insert(targets, {name = name, f = f})
  end
end

-- The string keys of a table in order, so that every run makes its calls in the same order.
local function sortedNames(t)
  local names = {}
  for key in pairs(t) do
    if type(key) == 'string' then table.insert(names, key) end
  end
  table.sort(names)
  return names
end

for _, name in ipairs(sortedNames(_G)) do
  local value = rawget(_G, name)
  if isNative(value) then
    add(name, value)
  elseif type(value) == 'table' then
    for _, key in ipairs(sortedNames(value)) do
      local f = rawget(value, key)
      -- The metamethods of class metatables are host functions of their own.
      if isNative(f) or (name:match('_mt$') and key:match('^__') and isHostFunction(f)) then
        add(name .. '.' .. key, f)
      end
    end
    local mt = getmetatable(value)
    if type(mt) == 'table' and rawget(value, '__name') then
      for _, key in ipairs({'__index', '__newindex'}) do
        if isHostFunction(rawget(mt, key)) then add('getmetatable(' .. name .. ').' .. key, rawget(mt, key)) end
      end
    end
  end
end
add('dofile', dofile)
add('loadfile', loadfile)
add('dofiles', dofiles)
add('package.loaders[5]', package.loaders[5])

local function noop() end
-- A fresh engine object per call: a call of __gc by hand releases the one it is given.
local function someObject() return g_dispatcher and g_dispatcher.addEvent(noop) end
local kinds = {
  {'nil', nil}, {'false', false}, {'true', true},
  {'0', 0}, {'-1', -1}, {'1.5', 1.5}, {'nan', 0 / 0}, {'huge', math.huge}, {'-huge', -math.huge},
  {'1e300', 1e300}, {'-1e300', -1e300}, {'2^31', 2 ^ 31}, {'2^63', 2 ^ 63},
  {'empty string', ''}, {'string', 'x'}, {'numeric string', '12'}, {'long string', string.rep('y', 70000)},
  {'empty table', {}}, {'table', {1, 'a', {}, x = 1}}, {'function', noop},
  {'object', nil, someObject}, {'file handle', io.stdout}, {'coroutine', coroutine.create(noop)},
}

local function valueOf(kind)
  if kind[3] then return kind[3]() end
  return kind[2]
end

-- One live object of each class that some call gave back.
local instances = {}
local function keepInstances(...)
  for i = 1, select('#', ...) do
    local value = select(i, ...)
    local mt = type(value) == 'userdata' and getmetatable(value)
    local className = type(mt) == 'table' and rawget(mt, '__name')
    if type(className) == 'string' and rawget(_G, className .. '_mt') == mt and not instances[className] then
      instances[className] = value
    end
  end
end

local calls, errors = 0, 0
local function try(name, label, f, ...)
  note('call ', name, ' with ', label)
  calls = calls + 1
  local results = {pcall(f, ...)}
  if results[1] then
    keepInstances(unpack(results, 2, table.maxn(results)))
  else
    errors = errors + 1
    if type(results[2]) ~= 'string' then
      note('FAIL ', name, ' with ', label, ' raised a ', type(results[2]), ' error')
    end
  end
end

-- Calls f with the leading values alone, then with one value of each kind after them.
local function tryEachKind(name, f, leading, leadingLabel)
  local n = #leading
  try(name, leadingLabel, f, unpack(leading, 1, n))
  for _, kind in ipairs(kinds) do
    local args = {unpack(leading, 1, n)}
    args[n + 1] = valueOf(kind)
    try(name, (n > 0 and leadingLabel .. ' and ' or '') .. kind[1], f, unpack(args, 1, n + 1))
  end
end

for _, target in ipairs(targets) do
  tryEachKind(target.name, target.f, {}, 'no arguments')
end

-- The methods of each class and its bases on a live object, with one argument of each kind after it.
local classNames = sortedNames(instances)
for _, className in ipairs(classNames) do
  local object = instances[className]
  local class = rawget(_G, className)
  local seen = {}
  while type(class) == 'table' and not seen[class] do
    seen[class] = true
    for _, key in ipairs(sortedNames(class)) do
      local name = rawget(class, '__name') .. '.' .. key
      if key ~= 'create' and isNative(rawget(class, key)) and not exempt[name] then
        tryEachKind(name, rawget(class, key), {object}, 'a ' .. className)
      end
    end
    local base = rawget(class, '__baseName')
    class = base ~= rawget(class, '__name') and rawget(_G, base) or nil
  end
end

collectgarbage()
collectgarbage()
note('done: ', #targets, ' functions, ', #classNames, ' classes with objects, ', calls, ' calls, ', errors, ' errors')
report:close()
g_app.exit()
