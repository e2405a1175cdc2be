// The page's half of the web widget set. The page is the screen and each of
// the program's windows is a canvas on it. Browser callbacks only queue events
// here; the program takes them (WebWidgetSet.cpp) while it runs, and waits on
// nextEvent() while it has nothing to do. Menus and message boxes are page
// elements of their own, modal while they are open.
"use strict";

const ZorvantaPage = (() => {
  // The event kinds, as WebWidgetSet.cpp numbers them.
  const EventKind = { KeyDown: 1, MouseDown: 2, MouseUp: 3, MouseMove: 4, Close: 5, ClipboardRefused: 6 };
  // Keys the browser keeps for itself: reload, full screen, its tools.
  const BrowserKeys = new Set(["F5", "F11", "F12"]);

  const queue = [];
  let wake = null;
  let modal = null;  // the open menu or message box, which has the input meanwhile
  let ended = false;
  let exitStatus = null;  // what the program's main returned, once it has
  const windows = new Map();
  let nextWindowId = 1;
  const pageScript = document.currentScript;  // the program's script follows it

  function post(event) {
    if (ended) return;
    // Like a desktop queue, consecutive moves of the pointer merge into the last.
    const last = queue[queue.length - 1];
    if (event.kind === EventKind.MouseMove && last && last.kind === EventKind.MouseMove) queue.pop();
    queue.push(event);
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  const modifiers = (e) => (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);

  function mouseEvent(kind, e) {
    return { kind, x: Math.floor(e.pageX), y: Math.floor(e.pageY), button: e.button, buttons: e.buttons,
             modifiers: modifiers(e), detail: e.detail };
  }

  window.addEventListener("keydown", (e) => {
    if (modal || ended) return;
    if (!e.ctrlKey && !e.metaKey && !BrowserKeys.has(e.key)) e.preventDefault();
    post({ kind: EventKind.KeyDown, text: e.key, detail: e.location === KeyboardEvent.DOM_KEY_LOCATION_NUMPAD ? 1 : 0,
           modifiers: modifiers(e) });
  });
  window.addEventListener("mousedown", (e) => {
    if (modal || ended || !(e.target instanceof HTMLCanvasElement)) return;
    e.preventDefault();  // no text selection, no focus change
    post(mouseEvent(EventKind.MouseDown, e));
  });
  window.addEventListener("mouseup", (e) => { if (!modal) post(mouseEvent(EventKind.MouseUp, e)); });
  window.addEventListener("mousemove", (e) => { if (!modal) post(mouseEvent(EventKind.MouseMove, e)); });
  window.addEventListener("contextmenu", (e) => e.preventDefault());
  window.addEventListener("pagehide", () => post({ kind: EventKind.Close }));

  // ------------------------------------------------------------ windows

  // A window: its canvas, and over it one element for each control a user
  // works, so that assistive technology finds them; the mouse passes through
  // them to the canvas, and a button's press works as a click at its centre.
  function createWindow(label, controls) {
    const frame = document.createElement("div");
    frame.className = "window";
    frame.setAttribute("role", "group");
    frame.setAttribute("aria-label", label);
    frame.hidden = true;
    const canvas = document.createElement("canvas");
    canvas.setAttribute("aria-hidden", "true");
    canvas.tabIndex = 0;
    canvas.hidden = true;
    frame.appendChild(canvas);
    for (const control of controls) frame.appendChild(controlElement(frame, control));
    document.body.appendChild(frame);
    const id = nextWindowId++;
    windows.set(id, canvas);
    return id;
  }

  function controlElement(frame, control) {
    const element = document.createElement(control.role === "button" ? "button" : "div");
    element.className = "control";
    element.tabIndex = -1;
    if (control.role === "img") element.setAttribute("role", "img");
    element.setAttribute("aria-label", control.name);
    Object.assign(element.style, { left: `${control.left}px`, top: `${control.top}px`,
                                   width: `${control.width}px`, height: `${control.height}px` });
    if (control.role === "button") {
      element.addEventListener("click", () => {
        const x = frame.offsetLeft + control.left + (control.width >> 1);
        const y = frame.offsetTop + control.top + (control.height >> 1);
        const press = { x, y, button: 0, modifiers: 0, detail: 1 };
        post({ kind: EventKind.MouseDown, buttons: 1, ...press });
        post({ kind: EventKind.MouseUp, buttons: 0, ...press });
      });
    }
    return element;
  }

  function destroyWindow(id) {
    windows.get(id)?.parentElement.remove();
    windows.delete(id);
  }

  function showWindow(id, visible) {
    const canvas = windows.get(id);
    canvas.hidden = canvas.parentElement.hidden = !visible;
    if (visible) canvas.focus({ preventScroll: true });
  }

  function placeWindow(id, left, top, width, height) {
    const canvas = windows.get(id);
    Object.assign(canvas.parentElement.style, { left: `${left}px`, top: `${top}px` });
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
  }

  // Pixel words 0x00RRGGBB, as the program holds them, into canvas pixels.
  function imageData(words, stride, x, y, width, height) {
    const image = new ImageData(width, height);
    const bytes = image.data;
    for (let row = 0, out = 0; row < height; ++row) {
      for (let column = 0, at = (y + row) * stride + x; column < width; ++column, ++at, out += 4) {
        const word = words[at];
        bytes[out] = word >>> 16 & 0xff;
        bytes[out + 1] = word >>> 8 & 0xff;
        bytes[out + 2] = word & 0xff;
        bytes[out + 3] = 0xff;
      }
    }
    return image;
  }

  function paintWindow(id, words, stride, x, y, width, height) {
    windows.get(id).getContext("2d").putImageData(imageData(words, stride, x, y, width, height), x, y);
  }

  function setCursor(id, cursor) { windows.get(id).style.cursor = cursor; }

  // ------------------------------------------------------------ the command menu

  // Resolves with the chosen line's command, or 0 when the menu closed without a choice.
  function trackMenu(lines, x, y) {
    return new Promise((resolve) => {
      const menu = document.createElement("div");
      menu.className = "menu";
      menu.setAttribute("role", "menu");
      menu.tabIndex = -1;
      const items = lines.map((line) => {
        const [label, shortcut = ""] = line.text.split("\t");
        const item = document.createElement("div");
        item.setAttribute("role", "menuitem");
        item.tabIndex = -1;
        item.dataset.command = line.command;
        item.append(Object.assign(document.createElement("span"), { className: "label", textContent: label }),
                    Object.assign(document.createElement("span"), { className: "shortcut", textContent: shortcut }));
        if (shortcut) item.setAttribute("aria-keyshortcuts", shortcut);
        menu.appendChild(item);
        return item;
      });
      let current = -1;
      const highlight = (index) => {
        items.forEach((item, i) => item.classList.toggle("current", i === index));
        current = index;
        if (index >= 0) items[index].focus({ preventScroll: true });
      };
      const close = (command) => {
        window.removeEventListener("keydown", onKey, true);
        window.removeEventListener("mousedown", onPressOutside, true);
        menu.remove();
        modal = null;
        for (const canvas of windows.values()) if (!canvas.hidden) canvas.focus({ preventScroll: true });
        resolve(command);
      };
      const onKey = (e) => {
        e.preventDefault();
        e.stopPropagation();
        if (e.key === "ArrowDown") highlight((current + 1) % items.length);
        else if (e.key === "ArrowUp") highlight(current <= 0 ? items.length - 1 : current - 1);
        else if (e.key === "Home") highlight(0);
        else if (e.key === "End") highlight(items.length - 1);
        else if (e.key === "Enter" || e.key === " ") { if (current >= 0) close(Number(items[current].dataset.command)); }
        else if (e.key === "Escape" || e.key === "Tab") close(0);
      };
      const onPressOutside = (e) => {
        if (menu.contains(e.target)) return;
        e.preventDefault();
        e.stopPropagation();
        close(0);
      };
      items.forEach((item, i) => {
        item.addEventListener("mousemove", () => { if (current !== i) highlight(i); });
        item.addEventListener("mouseup", () => close(Number(item.dataset.command)));  // either button
      });
      menu.addEventListener("mouseleave", () => highlight(-1));
      menu.addEventListener("mousedown", (e) => e.preventDefault());
      modal = menu;
      document.body.appendChild(menu);
      // At the point, or turned back from the page's right and bottom edges as a desktop menu is.
      const width = menu.offsetWidth, height = menu.offsetHeight;
      const [pageWidth, pageHeight] = viewportSize();
      menu.style.left = `${x + width > pageWidth ? Math.max(0, x - width) : x}px`;
      menu.style.top = `${y + height > pageHeight ? Math.max(0, y - height) : y}px`;
      window.addEventListener("keydown", onKey, true);
      window.addEventListener("mousedown", onPressOutside, true);
      menu.focus({ preventScroll: true });
    });
  }

  // ------------------------------------------------------------ the error box

  function showMessage(caption, text) {
    return new Promise((resolve) => {
      const box = document.createElement("dialog");
      box.className = "message-box";
      box.setAttribute("role", "alertdialog");
      box.setAttribute("aria-labelledby", "message-caption");
      box.setAttribute("aria-describedby", "message-text");
      box.innerHTML = '<div class="caption" id="message-caption"></div>' +
        '<div class="body"><div class="icon" aria-hidden="true">&#x2715;</div><div id="message-text"></div></div>' +
        '<form class="buttons" method="dialog"><button value="ok">OK</button></form>';
      box.querySelector(".caption").textContent = caption;
      box.querySelector("#message-text").textContent = text;
      box.addEventListener("close", () => {
        box.remove();
        modal = null;
        resolve();
      });
      modal = box;
      document.body.appendChild(box);
      box.showModal();
      box.querySelector("button").focus();
    });
  }

  // ------------------------------------------------------------ the clipboard

  // Writes the picture as PNG; a refusal reaches the program as an event, with
  // the browser's reason but not the name of the call that it failed in
  // (Chromium's "Failed to execute 'write' on 'Clipboard': ").
  function copyPicture(words, width, height) {
    const refused = (reason) => post({ kind: EventKind.ClipboardRefused,
                                       text: String(reason).replace(/^Failed to execute '[^']*' on '[^']*': /, "") });
    if (!navigator.clipboard || typeof ClipboardItem === "undefined") {
      refused("This browser lets no page write pictures to the clipboard");
      return;
    }
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    canvas.getContext("2d").putImageData(imageData(words, width, 0, 0, width, height), 0, 0);
    const png = new Promise((resolve, reject) =>
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("The picture could not be made"))), "image/png"));
    navigator.clipboard.write([new ClipboardItem({ "image/png": png })])
      .catch((error) => refused(error.message || error));
  }

  // ------------------------------------------------------------ the program

  function viewportSize() {
    return [document.documentElement.clientWidth, document.documentElement.clientHeight];
  }

  function programPath() { return new URL(pageScript.nextElementSibling.src, location.href).pathname; }

  function setTitle(title) { document.title = title; }

  // The program has ended: its windows go, and the page says so.
  function end() { stop("ended", "has ended."); }

  // The program failed where it cannot go on (an error thrown through it, the
  // browser's stack or the memory run out, an abort): nothing of it runs any
  // more, its windows go, and the page says why. The error is the page's to
  // report, so the browser has no uncaught one left.
  function fail(reason) {
    console.error("The program stopped:", reason);
    if (!ended) stop("failed", `has stopped after an error: ${failureText(reason)}`);
  }

  function failureText(reason) {
    if (reason instanceof Error) return reason.message;
    // What the program throws through the page is its own exception's address.
    if (typeof reason === "number") return "an exception that nothing caught.";
    return String(reason);
  }

  function stop(noticeId, what) {
    ended = true;
    queue.length = 0;
    for (const id of [...windows.keys()]) destroyWindow(id);
    modal?.remove();
    const notice = document.createElement("p");
    notice.className = "notice";
    notice.setAttribute("role", noticeId === "failed" ? "alert" : "status");
    const sentence = /[.!?]$/.test(what) ? what : `${what}.`;
    notice.textContent = `${document.title || "Zorvanta"} ${sentence} To start it again, reload this page.`;
    notice.id = noticeId;
    document.body.appendChild(notice);
  }

  window.addEventListener("error", (e) => {
    e.preventDefault();
    fail(e.error ?? e.message);
  });
  window.addEventListener("unhandledrejection", (e) => {
    e.preventDefault();
    fail(e.reason);
  });

  // The program's main, run so that its real return value arrives when it
  // returns at last, after all its waits.
  function runProgram() {
    Module.ccall("main", "number", ["number", "number"], [0, 0], { async: true })
      .then((status) => { exitStatus = status; }, fail);
  }

  function takeEvent() { return queue.shift() || null; }

  function nextEvent() {
    return queue.length ? Promise.resolve() : new Promise((resolve) => { wake = resolve; });
  }

  // Lets the browser take input and paint, and resumes the program in a task of
  // its own. A message the page posts to itself costs no timer delay, where a
  // setTimeout(0) repeated in a wait is clamped to 4 ms and stretched each of
  // the shake's 10-ms jolts to 12-20 ms. (A MessageChannel's message took
  // WebKitGTK 0.3 ms and often 4-10.) A stream of such messages can keep the
  // browser from painting (Firefox then showed a frame in 40 ms), so while the
  // frame asked for is late the program resumes from a timer instead, which
  // lets the frame in.
  const FrameLateMs = 20;  // a 60-Hz frame and a few milliseconds
  const YieldMessage = "zorvanta-yield";
  const yielded = [];
  let frameAskedAt = null;
  window.addEventListener("message", (e) => {
    if (e.source !== window || e.data !== YieldMessage) return;
    e.stopImmediatePropagation();
    resumeProgram(yielded.shift());
  });
  function yieldToBrowser() {
    return new Promise((resolve) => {
      const now = performance.now();
      if (frameAskedAt === null) {
        frameAskedAt = now;
        requestAnimationFrame(() => { frameAskedAt = null; });
      }
      if (now - frameAskedAt > FrameLateMs && !document.hidden) {  // a hidden page has no frames
        setTimeout(() => resumeProgram(resolve), 0);
      } else {
        yielded.push(resolve);
        window.postMessage(YieldMessage, "*");  // to this window only, whatever its origin
      }
    });
  }

  function resumeProgram(resume) { if (!ended) resume(); }

  return { createWindow, destroyWindow, showWindow, placeWindow, paintWindow, setCursor, trackMenu, showMessage,
           copyPicture, viewportSize, programPath, setTitle, end, fail, takeEvent, nextEvent, yieldToBrowser, runProgram,
           exitStatus: () => exitStatus };
})();

// Emscripten's module settings: the program's messages go to the console, the
// page starts the program once its runtime is ready and says so when it aborts.
var Module = { print: (text) => console.log(text), printErr: (text) => console.error(text),
               onRuntimeInitialized: () => ZorvantaPage.runProgram(), onAbort: (what) => ZorvantaPage.fail(what) };
