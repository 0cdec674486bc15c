// The shell's own script in every page it serves, out of the page's reach (a separate script world):
// external links go to the system's handler, and Ctrl+Shift+I (Cmd+Option+I on macOS) toggles the
// developer tools.
(() => {
  const post = (message) => window.webkit.messageHandlers.shell.postMessage(message);
  const external = new Set(['http:', 'https:', 'mailto:', 'tel:']);

  window.addEventListener('click', (event) => {
    if (event.button !== 0 || event.metaKey || event.altKey || event.defaultPrevented) return;
    const anchor = event.composedPath().find((node) => node.localName === 'a');
    const href = anchor?.getAttribute('href');
    if (href == null) return;
    if (anchor.getAttribute('target') !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(href, document.baseURI);
    } catch {
      return;
    }
    if (url.origin === window.location.origin || !external.has(url.protocol)) return;
    event.preventDefault();
    post({ kind: 'open', url: url.href });
  });

  const mac = navigator.platform.startsWith('Mac');
  window.addEventListener(
    'keydown',
    (event) => {
      const chord = mac ? event.metaKey && event.altKey : event.ctrlKey && event.shiftKey;
      if (!chord || event.code !== 'KeyI') return;
      event.preventDefault();
      post({ kind: 'devtools' });
    },
    true,
  );
})();
