// The shell's bridge as the interface sees it: window.ferrovexShell.invoke(command, args) returns a
// promise. A function among the arguments becomes a channel the shell sends events to.
(() => {
  const handler = window.webkit.messageHandlers.ferrovex;
  const token = '@TOKEN@';
  const channels = new Map();
  let nextChannel = 1;

  const invoke = (command, args = {}) => {
    const payload = {};
    const opened = [];
    for (const [key, value] of Object.entries(args ?? {})) {
      if (typeof value === 'function') {
        const id = nextChannel++;
        channels.set(id, value);
        opened.push(id);
        payload[key] = { channel: id };
      } else {
        payload[key] = value;
      }
    }
    const close = () => opened.forEach((id) => channels.delete(id));
    return handler.postMessage({ command, args: payload, token }).then(
      (value) => {
        close();
        return value;
      },
      (error) => {
        close();
        throw new Error(typeof error === 'string' ? error : error?.message ?? String(error));
      },
    );
  };
  const emit = (channel, event) => channels.get(channel)?.(event);

  Object.defineProperty(window, 'ferrovexShell', { value: Object.freeze({ invoke, _emit: emit }) });
})();
