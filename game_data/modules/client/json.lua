-- A small JSON reader for the login service's answers: objects, arrays, strings, numbers,
-- true, false and null (as nil). Returns the value, or nil and an error text.
json = {}

local function skip(text, i)
  return text:find("[^ \t\r\n]", i) or #text + 1
end

local escapes = { b = "\b", f = "\f", n = "\n", r = "\r", t = "\t", ['"'] = '"', ["\\"] = "\\", ["/"] = "/" }

local function utf8char(code)
  if code < 0x80 then return string.char(code) end
  if code < 0x800 then return string.char(0xC0 + math.floor(code / 64), 0x80 + code % 64) end
  return string.char(0xE0 + math.floor(code / 4096), 0x80 + math.floor(code / 64) % 64, 0x80 + code % 64)
end

local readValue

local function readString(text, i)
  local parts, j = {}, i + 1
  while true do
    local c = text:sub(j, j)
    if c == "" then error("unterminated string") end
    if c == '"' then return table.concat(parts), j + 1 end
    if c == "\\" then
      local e = text:sub(j + 1, j + 1)
      if e == "u" then
        parts[#parts + 1] = utf8char(tonumber(text:sub(j + 2, j + 5), 16) or 63)
        j = j + 6
      else
        parts[#parts + 1] = escapes[e] or e
        j = j + 2
      end
    else
      parts[#parts + 1] = c
      j = j + 1
    end
  end
end

local function readList(text, i, close, item)
  i = skip(text, i + 1)
  if text:sub(i, i) == close then return i + 1 end
  while true do
    i = skip(text, item(i))
    local c = text:sub(i, i)
    if c == close then return i + 1 end
    if c ~= "," then error("expected ',' or '" .. close .. "' at " .. i) end
    i = skip(text, i + 1)
  end
end

readValue = function(text, i)
  i = skip(text, i)
  local c = text:sub(i, i)
  if c == "{" then
    local object = {}
    local j = readList(text, i, "}", function(k)
      if text:sub(k, k) ~= '"' then error("expected a key at " .. k) end
      local key, after = readString(text, k)
      after = skip(text, after)
      if text:sub(after, after) ~= ":" then error("expected ':' at " .. after) end
      local value
      value, after = readValue(text, after + 1)
      object[key] = value
      return after
    end)
    return object, j
  elseif c == "[" then
    local array, count = {}, 0
    local j = readList(text, i, "]", function(k)
      local value, after = readValue(text, k)
      count = count + 1
      array[count] = value -- a null leaves its place empty
      return after
    end)
    return array, j
  elseif c == '"' then
    return readString(text, i)
  end
  if text:sub(i, i + 3) == "true" then return true, i + 4 end
  if text:sub(i, i + 4) == "false" then return false, i + 5 end
  if text:sub(i, i + 3) == "null" then return nil, i + 4 end
  local number = text:match("^-?%d+%.?%d*[eE]?[-+]?%d*", i)
  if not number or number == "" then error("unexpected '" .. c .. "' at " .. i) end
  return tonumber(number), i + #number
end

function json.decode(text)
  local ok, value = pcall(readValue, text, 1)
  if not ok then return nil, value end
  return value
end
