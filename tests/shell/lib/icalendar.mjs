// iCalendar text for the calendar tests: an event, a calendar of one event,
// and the forms of a time and a date they carry.

// iCalendar's UTC form of a time: 20301231T235900Z.
export function icalUtc(ms) {
  return new Date(ms).toISOString().replace(/[-:]/g, '').replace(/\.\d+/, '');
}

// iCalendar's form of a local date: 20301231.
export function icalDate(date) {
  const pad = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}${pad(date.getMonth() + 1)}${pad(date.getDate())}`;
}

// A VEVENT of `lines` (its properties), each line CRLF-ended.
export const vevent = (lines) => ['BEGIN:VEVENT', ...lines, 'END:VEVENT', ''].join('\r\n');

// A calendar file holding one VEVENT of `lines`; `version: false` leaves out
// the VERSION a calendar must carry.
export function vcalendar(lines, { version = true } = {}) {
  return ['BEGIN:VCALENDAR', ...(version ? ['VERSION:2.0'] : []), ''].join('\r\n') + vevent(lines) + 'END:VCALENDAR\r\n';
}
