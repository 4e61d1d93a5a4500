-- Small sample schema for the demo run: several tables, the common MySQL types and a few awkward values.
CREATE DATABASE IF NOT EXISTS pendrake_demo CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
USE pendrake_demo;

CREATE TABLE customers (
  id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(80) NOT NULL,
  email VARCHAR(120) NULL,
  country CHAR(2) NOT NULL DEFAULT 'DE',
  credit_limit DECIMAL(12,2) NOT NULL DEFAULT 0.00,
  is_active TINYINT(1) NOT NULL DEFAULT 1,
  created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  notes TEXT NULL,
  UNIQUE KEY uq_customers_email (email)
) ENGINE=InnoDB;

CREATE TABLE products (
  sku VARCHAR(20) NOT NULL PRIMARY KEY,
  title VARCHAR(200) NOT NULL,
  price DECIMAL(10,2) NOT NULL,
  weight_kg DOUBLE NULL,
  released DATE NULL,
  photo BLOB NULL,
  KEY ix_products_released (released)
) ENGINE=InnoDB;

CREATE TABLE orders (
  order_id BIGINT NOT NULL,
  line_no SMALLINT NOT NULL,
  customer_id INT UNSIGNED NOT NULL,
  sku VARCHAR(20) NOT NULL,
  quantity INT NOT NULL,
  ordered_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  shipped_on DATE NULL,
  PRIMARY KEY (order_id, line_no),
  KEY ix_orders_customer (customer_id, ordered_at)
) ENGINE=InnoDB;

INSERT INTO customers (name, email, country, credit_limit, is_active, created_at, notes) VALUES
  ('Ada Lovelace', 'ada@example.org', 'GB', 1500.00, 1, '2021-03-04 10:11:12', 'first customer'),
  ('Jürgen Groß', 'jg@example.de', 'DE', 99999999.99, 1, '2022-12-31 23:59:59', 'Umlaute: äöü ß'),
  ('O''Brien & Sons', NULL, 'IE', 0.00, 0, '2020-02-29 00:00:00', 'quote '' and backslash \\ and tab\there'),
  ('李小龍', 'lee@example.cn', 'CN', -12.50, 1, '2019-07-20 08:00:00', 'emoji 🐉 and CJK'),
  ('Line Break', 'lb@example.com', 'US', 1.00, 1, '2023-01-01 00:00:00', 'two\r\nlines');

INSERT INTO products (sku, title, price, weight_kg, released, photo) VALUES
  ('A-1', 'Widget', 9.99, 0.25, '2020-01-15', X'89504E470D0A1A0A'),
  ('B-2', 'Gadget "Pro"', 1234.50, NULL, NULL, NULL),
  ('C-3', 'Thing, with comma', 0.01, 1e-3, '1999-12-31', X'00FF00FF');

INSERT INTO orders (order_id, line_no, customer_id, sku, quantity, ordered_at, shipped_on) VALUES
  (9000000000001, 1, 1, 'A-1', 3, '2023-05-01 12:00:00', '2023-05-03'),
  (9000000000001, 2, 1, 'C-3', 1, '2023-05-01 12:00:00', NULL),
  (9000000000002, 1, 2, 'B-2', 2, '2023-06-10 09:30:00', '2023-06-12'),
  (9000000000003, 1, 4, 'A-1', 10, '2024-02-29 18:45:00', NULL);
