export interface PageAction {
  id: string;
  label: string;
  shortLabel?: string;
  icon?: string;
  position: 'primary' | 'secondary';
  variant?: 'primary' | 'secondary' | 'danger';
  disabled?: boolean;
  loading?: boolean;
  handler: () => unknown;
}
