// The desktop clipboard's image, read by the shell: a PNG data URL, or null
// outside the shell, when the clipboard holds no image, or when the read fails.

const PNG_DATA_URL = 'data:image/png;base64,';

export async function shellClipboardImage() {
  const handle = window.__PEMI__?.window?.getCurrent?.();
  if (!handle || typeof handle.clipboardImage !== 'function') return null;
  try {
    const dataUrl = await handle.clipboardImage();
    return typeof dataUrl === 'string' && dataUrl.startsWith(PNG_DATA_URL) ? dataUrl : null;
  } catch {
    return null;
  }
}
