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

  // `rgba`: the area's pixels as ImageData holds them, made by the program (WebGraphics.cpp).
  function paintWindow(id, rgba, x, y, width, height) {
    windows.get(id).getContext("2d").putImageData(new ImageData(rgba, width, height), x, y);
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

  // Writes the picture as PNG; a refusal reaches the program as an event.
  function copyPicture(rgba, width, height) {
    const refused = (reason) => post({ kind: EventKind.ClipboardRefused, text: String(reason) });
    if (!navigator.clipboard || typeof ClipboardItem === "undefined") {
      refused("This browser does not let the page write pictures to the clipboard");
      return;
    }
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    canvas.getContext("2d").putImageData(new ImageData(rgba, width, height), 0, 0);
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
  function end() {
    ended = true;
    queue.length = 0;
    for (const id of [...windows.keys()]) destroyWindow(id);
    modal?.remove();
    const notice = document.createElement("p");
    notice.className = "notice";
    notice.setAttribute("role", "status");
    notice.textContent = `${document.title || "Zorvanta"} has ended. To start it again, reload this page.`;
    notice.id = "ended";
    document.body.appendChild(notice);
  }

  // The program's main, run so that its real return value arrives when it
  // returns at last, after all its waits.
  function runProgram() {
    Module.ccall("main", "number", ["number", "number"], [0, 0], { async: true })
      .then((status) => { exitStatus = status; });
  }

  function takeEvent() { return queue.shift() || null; }

  function nextEvent() {
    return queue.length ? Promise.resolve() : new Promise((resolve) => { wake = resolve; });
  }

  return { createWindow, destroyWindow, showWindow, placeWindow, paintWindow, setCursor, trackMenu, showMessage,
           copyPicture, viewportSize, programPath, setTitle, end, takeEvent, nextEvent, runProgram,
           exitStatus: () => exitStatus };
})();

// Emscripten's module settings: the program's messages go to the console, and
// the page starts the program once its runtime is ready.
var Module = { print: (text) => console.log(text), printErr: (text) => console.error(text),
               onRuntimeInitialized: () => ZorvantaPage.runProgram(),
               // The code index.html compiled early; what fails to load ends the runtime as its own loader would.
               instantiateWasm: (imports, receive) => {
                 zorvantaCode.then((code) => WebAssembly.instantiate(code, imports).then((instance) => receive(instance, code)))
                   .catch((error) => abort(`the program's code could not be loaded: ${error}`));
                 return {};
               } };
