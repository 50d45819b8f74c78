#pragma once

class HttpServer;
class OpenAIRoutes;
class RequestLog;
class Script;

// The routes under "/__standin/" through which tests drive the stand-in: queue a script,
// reset everything, read the request log. They need no key and are neither logged nor faulted.
void addControlRoutes(HttpServer &server, Script &script, OpenAIRoutes &openAI, RequestLog &log);
