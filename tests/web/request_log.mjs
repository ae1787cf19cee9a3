// What a test's server answered: each request's path (without the query), status and body bytes sent, in
// the order the answers finished.
export function recordRequests(server) {
  const log = [];
  server.on("request", (request, response) => {
    let bytes = 0;
    const end = response.end;
    response.end = function (chunk, ...rest) {
      if (chunk && typeof chunk !== "function") bytes += chunk.length;
      return end.call(this, chunk, ...rest);
    };
    response.on("finish", () => log.push({ path: request.url.split("?")[0], status: response.statusCode, bytes }));
  });
  return log;
}
