-- Bodies of messages already sent held sign-in links in clear: a message keeps its body only until
-- it is sent or given up on.
UPDATE mail_queue SET body_text = '' WHERE status IN ('sent', 'failed');
